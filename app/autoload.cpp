#include "app/autoload.h"

#include <stdio.h>
#include <string.h>

#include "app/app_settings.h"
#include "image/face_set_names.h"
#include "image/file_exists.h"
#include "app/file_pickers.h"
#include "app/text_fields.h"
#include "app/dialog_fields.h"
#include "app/message_box.h"

static int PickAutoloadFile(HWND dialog)
{
    char file[MAX_PATH] = {0}, title[MAX_PATH] = {0};
    (void)StoreFieldText(file, appSettings->autoloadName);  // a field always fits the larger buffer
    OPENFILENAMEA request;
    InitPickerRequest(&request, dialog, appSettings->autoloadDir, file, sizeof file);
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = sizeof title;
    request.lpstrTitle = "AutoLoad Files";
    if (!RunFilePicker(&request, 0, "There was an error opening the file.")) return 0;
    // The set lies in the folder of the file picked or typed: a typed path
    // may name another folder than the one the picker shows and leaves current.
    // A folder or name too long for its field keeps the field's old value.
    char folder[MAX_PATH] = {0};
    memcpy(folder, file, request.nFileOffset < sizeof folder ? request.nFileOffset : 0);
    (void)StoreFieldText(appSettings->autoloadDir, folder);
    (void)StoreFieldText(appSettings->autoloadName, title);
    return 1;
}

// Names the first composed path that is missing (as much of it as fits a field).
static void ReportMissing(const char* path)
{
    char text[FIELD_SIZE + 32];
    snprintf(text, sizeof text, "File not found:\n%s", path);
    ShowMessage(text, "Warning", MB_ICONWARNING);
}

int AutoloadFaces(HWND dialog)
{
    return PickAutoloadFile(dialog) && LoadNamedFaceSet(dialog);
}

int LoadNamedFaceSet(HWND dialog)
{
    char paths[6][FIELD_SIZE];
    char missing[FIELD_SIZE];
    int found = FindFaceSet(appSettings->autoloadDir, appSettings->autoloadName, FileExists, paths,
                            missing, sizeof missing);
    if (found == FaceSetNoFiles) {
        ShowMessage("No files found.", "Warning", MB_ICONWARNING);
        return 0;
    }
    if (found != FaceSetFound) {
        ReportMissing(missing);
        return 0;
    }
    memcpy(appSettings->facePaths, paths, sizeof paths);
    (void)TakeTooLongText(nullptr, 0);  // forgets a refusal of an earlier read
    // An empty number field stops the reading with its default stored; the
    // refill shows the stored values, and the faces are loaded all the same.
    (void)ReadOutputOptions(dialog);
    (void)RefuseTooLongText();  // named before the refill replaces it
    (void)FillDialogFields(dialog);
    return 1;
}
