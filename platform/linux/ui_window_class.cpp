// Window classes and the creation of top-level windows from them.
#include <FL/Fl.H>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "platform/linux/ui_internal.h"

enum { MAX_CLASSES = 16, MAX_CLASS_NAME = 64, MAX_WINDOW_SIZE = 16384 };

// The description's class name points into the same entry's name, so an entry must not be copied
// or moved.
struct WindowClass {
    char name[MAX_CLASS_NAME];
    WNDCLASSEXA description;
};

static WindowClass classes[MAX_CLASSES];
static int classCount;

// The arrow cursor is the toolkit's default, so its handle is a placeholder.
static char arrowCursor;

static WindowClass* FindClass(LPCSTR name)
{
    // A small integer in place of a name is not a readable string, so classes cannot be looked up
    // by the atom RegisterClassExA returns.
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    for (int i = 0; i < classCount; i++) {
        if (strcasecmp(classes[i].name, name) == 0) return &classes[i];
    }
    return nullptr;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA)) return 0;
    if (!windowClass->lpfnWndProc || !windowClass->lpszClassName) return 0;
    if (IS_INTRESOURCE(windowClass->lpszClassName)) return 0;
    size_t length = strlen(windowClass->lpszClassName);
    if (length == 0 || length >= MAX_CLASS_NAME) return 0;
    // Names differing only in case count as duplicates.
    if (FindClass(windowClass->lpszClassName) || classCount == MAX_CLASSES) return 0;
    WindowClass* entry = &classes[classCount++];
    memcpy(entry->name, windowClass->lpszClassName, length + 1);
    entry->description = *windowClass;
    // Points at our copy, since the caller's string need not outlive the call.
    entry->description.lpszClassName = entry->name;
    entry->description.lpszMenuName = nullptr;
    // The count is already raised, so the first class gets 0xC001; 0 is kept for failure.
    return (ATOM)(0xC000 + classCount);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName)
{
    (void)instance;
    if (cursorName != IDC_ARROW) return nullptr;
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}

static int ClampSize(int size)
{
    // For example, 0 becomes 1 and 20000 becomes 16384.
    if (size < 1) return 1;
    return size > MAX_WINDOW_SIZE ? MAX_WINDOW_SIZE : size;
}

// The toolkit's close (window manager's close box, Alt+F4) becomes WM_CLOSE;
// Escape closes dialogs only, never a top-level window, and a window under
// a modal box stays until the box is answered.
static void CloseRequested(Fl_Widget* widget, void*)
{
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    if (Fl::modal() && Fl::modal() != widget) return;
    HWND window = UiWindowOfWidget(widget);
    // Posted rather than sent, so the window procedure runs from a message loop and not inside the
    // toolkit's callback.
    if (window) UiPostMessage(window, WM_CLOSE, 0, 0);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    (void)menu;
    (void)instance;
    (void)param;
    WindowClass* windowClass = FindClass(className);
    if (!windowClass || !UiOpenDisplay()) return nullptr;
    UiGlWindow* widget = new UiGlWindow(x, y, ClampSize(width), ClampSize(height));
    widget->copy_label(windowName ? windowName : "");
    widget->callback(CloseRequested);
    if (style & WS_THICKFRAME) {  // the user may resize it; FLTK fixes the size of others
        widget->resizable(widget);
        widget->size_range(1, 1);
    }
    HWND window = UiNewWindow(UI_WINDOW_TOP, widget);
    if (!window) {
        // No record refers to the widget yet, so it is deleted directly; from here on
        // DestroyWindow does the cleanup.
        delete widget;
        return nullptr;
    }
    widget->hwnd = window;
    UiWindow* record = AsUiWindow(window);
    record->windowProc = windowClass->description.lpfnWndProc;
    record->parent = AsUiWindow(parent) ? parent : nullptr;
    // Visibility is not stored: GetWindowLongA adds WS_VISIBLE from the widget's actual state.
    record->style = style & ~(DWORD)WS_VISIBLE;
    record->exStyle = exStyle;
    UiApplyIcon(widget, windowClass->description.hIcon);
    // The record must be filled in by now, because the window procedure runs here and may use the
    // handle. Its -1 refuses the window, which is then destroyed, WM_DESTROY included, before it
    // was shown.
    if (UiSendMessage(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
    return window;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off, so 0xF063 still matches SC_CLOSE
        // (0xF060). Sending WM_CLOSE lets the window's own procedure decide before the default
        // destroys it.
        if ((wParam & 0xFFF0) == SC_CLOSE) UiSendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT:
        // Marks the paint as done; otherwise needsPaint would stay set for a window that leaves
        // painting to the default.
        ValidateRect(window, nullptr);
        return 0;
    default:
        return 0;
    }
}
