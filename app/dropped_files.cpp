/*
 * Turns a drop on the dialog into face paths. DropFaceFiles copies the paths out and releases the
 * handle; then a single file goes to SetFaceFile or LoadSetOf, depending on where it fell, and
 * several go through FillByTags.
 */
#include "app/dropped_files.h"

#include <stdio.h>
#include <string.h>

#include "app/app_settings.h"
#include "app/autoload.h"
#include "app/file_pickers.h"
#include "app/message_box.h"
#include "app/text_fields.h"
#include "image/face_set_names.h"
#include "platform/path_separator.h"
#include "resources/resource_ids.h"

enum { MAX_DROPPED = 6 };

// The face field under a point of the dialog's client area, or -1.
static int FaceFieldAt(HWND dialog, POINT point)
{
    // GetWindowRect reports screen coordinates, so the point must be in them too.
    if (!ClientToScreen(dialog, &point)) return -1;
    for (int face = 0; face < 6; ++face) {
        RECT field;
        HWND control = GetDlgItem(dialog, IDC_FACE_FRONT + face);
        if (!control || !GetWindowRect(control, &field)) continue;
        if (point.x >= field.left && point.x < field.right && point.y >= field.top && point.y < field.bottom)
            return face;
    }
    return -1;
}

static const char* FileName(const char* path)
{
    const char* separator = LastPathSeparator(path);
    return separator ? separator + 1 : path;
}

static void RefuseUntagged(const char* path)
{
    char text[FIELD_SIZE + 96];
    snprintf(text, sizeof text, "Files dropped together must each be a different face (_FR, _BK, _LT, _RT, _TP, _BT):\n%.255s",
             path);
    ShowMessage(text, "Warning", MB_ICONWARNING);
}

// The dropped file as the file Autoload was given: its folder and its name.
static int LoadSetOf(HWND dialog, const char* path)
{
    // name points into path, so the difference is the folder's length, separator included: 7 for
    // C:\set\a_FR.bmp.
    const char* name = FileName(path);
    size_t folderLength = (size_t)(name - path);
    if (folderLength >= FIELD_SIZE) return 0;
    memcpy(appSettings->autoloadDir, path, folderLength);
    appSettings->autoloadDir[folderLength] = 0;
    if (!StoreFieldText(appSettings->autoloadName, name)) return 0;
    return LoadNamedFaceSet(dialog);
}

static int FillByTags(HWND dialog, char (*paths)[FIELD_SIZE], int count)
{
    // Tags are all checked before any path is stored, so a refused drop leaves the faces as they
    // were.
    const char* byFace[6] = {nullptr};
    for (int i = 0; i < count; ++i) {
        int face = TaggedFace(FileName(paths[i]));
        if (face < 0 || byFace[face]) {
            RefuseUntagged(paths[i]);
            return 0;
        }
        byFace[face] = paths[i];
    }
    for (int face = 0; face < 6; ++face) {
        // Each call refills the controls, which the next call reads back, so faces set earlier in
        // the loop survive.
        if (byFace[face] && !SetFaceFile(dialog, face, byFace[face])) return 0;
    }
    return 1;
}

int DropFaceFiles(HWND dialog, HDROP drop)
{
    UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    POINT point = {0, 0};
    DragQueryPoint(drop, &point);
    // The extra slot lets a seventh file be seen: with six faces, one of seven must be untagged or
    // a repeat, and FillByTags refuses the drop.
    char paths[MAX_DROPPED + 1][FIELD_SIZE];
    int taken = 0, tooLong = 0;
    for (UINT i = 0; i < count && taken <= MAX_DROPPED; ++i) {
        if (DragQueryFileA(drop, i, nullptr, 0) >= FIELD_SIZE) tooLong = 1;
        else DragQueryFileA(drop, i, paths[taken++], FIELD_SIZE);
    }
    // Frees the drop's memory, so count, point and paths must be read before this; every return
    // comes after it.
    DragFinish(drop);
    if (tooLong) {
        ShowMessage("There was an error opening the file.", "Error", MB_ICONWARNING);
        return 0;
    }
    if (taken == 0) return 0;
    if (taken > 1) return FillByTags(dialog, paths, taken);
    int face = FaceFieldAt(dialog, point);
    return face >= 0 ? SetFaceFile(dialog, face, paths[0]) : LoadSetOf(dialog, paths[0]);
}
