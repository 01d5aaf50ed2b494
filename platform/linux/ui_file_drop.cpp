#include "platform/linux/ui_file_drop.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/linux/ui_dialog.h"
#include "platform/linux/ui_internal.h"

enum { DROP_TAG = 0x504F5244 };  // "DROP"

struct FileDrop {
    uint32_t tag;
    POINT point;  // in the client area of the window it was dropped on
    std::vector<std::string> paths;
};

static FileDrop* AsDrop(HDROP handle)
{
    FileDrop* drop = reinterpret_cast<FileDrop*>(handle);
    return drop && drop->tag == DROP_TAG ? drop : nullptr;
}

void DragAcceptFiles(HWND window, BOOL accept)
{
    UiWindow* record = AsUiWindow(window);
    if (!record) return;
    if (accept) record->exStyle |= WS_EX_ACCEPTFILES;
    else record->exStyle &= ~(DWORD)WS_EX_ACCEPTFILES;
}

UINT DragQueryFileA(HDROP handle, UINT index, LPSTR file, UINT size)
{
    FileDrop* drop = AsDrop(handle);
    if (!drop) return 0;
    if (index == 0xFFFFFFFFu) return (UINT)drop->paths.size();
    if (index >= drop->paths.size()) return 0;
    const std::string& path = drop->paths[index];
    if (!file) return (UINT)path.size();  // the length without the terminating zero
    if (size == 0) return 0;
    size_t length = path.size() < size - 1 ? path.size() : size - 1;
    memcpy(file, path.data(), length);
    file[length] = 0;
    return (UINT)length;
}

BOOL DragQueryPoint(HDROP handle, LPPOINT point)
{
    FileDrop* drop = AsDrop(handle);
    if (!drop || !point) return FALSE;
    *point = drop->point;
    return TRUE;
}

void DragFinish(HDROP handle)
{
    FileDrop* drop = AsDrop(handle);
    if (!drop) return;
    drop->tag = 0;
    delete drop;
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A local path from one line of a text/uri-list ("file:///a%20b", or
// "file://localhost/..."); a line that is already a path stays as it is.
// Empty for anything else (another host, another scheme, a comment).
static std::string LocalPath(const std::string& line)
{
    std::string rest;
    if (line.compare(0, 7, "file://") == 0) {
        rest = line.substr(7);
        if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
        if (rest.empty() || rest[0] != '/') return std::string();
    } else if (!line.empty() && line[0] == '/') {
        return line;
    } else {
        return std::string();
    }
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        int high = -1, low = -1;
        if (rest[i] == '%' && i + 2 < rest.size() && (high = HexValue(rest[i + 1])) >= 0 &&
            (low = HexValue(rest[i + 2])) >= 0) {
            path += (char)(high * 16 + low);
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path.find('\0') == std::string::npos ? path : std::string();
}

static std::vector<std::string> DroppedPaths(const char* text, int length)
{
    std::vector<std::string> paths;
    std::string all(text ? text : "", text && length > 0 ? (size_t)length : 0);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string path = LocalPath(line);
        if (!path.empty()) paths.push_back(path);
        start = end + 1;
    }
    return paths;
}

static int AcceptsFiles(const DialogState* state)
{
    UiWindow* record = AsUiWindow(state->handle);
    return record && (record->exStyle & WS_EX_ACCEPTFILES) && state->disableCount == 0;
}

// Where the drop happened, between the release and the data's arrival.
static POINT dropPoint;
static DialogState* dropTarget;

int UiDialogDropEvent(DialogState* state, int event)
{
    if (!state) return -1;
    switch (event) {
    case FL_DND_ENTER:
    case FL_DND_DRAG:
        if (!AcceptsFiles(state)) return 0;
        // The dialog takes the drop itself: FLTK hands the release and the
        // data to the widget below the mouse.
        Fl::belowmouse(state->window);
        return 1;
    case FL_DND_LEAVE:
        return 1;
    case FL_DND_RELEASE:
        if (!AcceptsFiles(state)) return 0;
        dropPoint.x = Fl::event_x();
        dropPoint.y = Fl::event_y();
        dropTarget = state;
        return 1;
    case FL_PASTE: {
        if (dropTarget != state) return -1;  // a paste, not a drop
        dropTarget = nullptr;
        std::vector<std::string> paths = DroppedPaths(Fl::event_text(), Fl::event_length());
        if (paths.empty()) return 1;
        FileDrop* drop = new FileDrop();
        drop->tag = DROP_TAG;
        drop->point = dropPoint;
        drop->paths = paths;
        // Posted, as the shell posts it: the dialog's procedure runs from the
        // loop, not inside the toolkit's event handling.
        UiPostMessage(state->handle, WM_DROPFILES, (WPARAM) reinterpret_cast<HDROP>(drop), 0);
        return 1;
    }
    default:
        return -1;
    }
}
