// Showing, measuring, sizing and destroying windows. The window manager's
// frame lies outside every rectangle here: a window's outer rectangle is its
// client area placed on the screen, so AdjustWindowRectEx adds nothing and a
// size given to SetWindowPos is exactly the client size.
#include <FL/Fl.H>
#include <FL/x.H>

#include "platform/linux/ui_internal.h"

enum { MAX_WINDOW_SIZE = 16384 };

static Fl_Window* AsFlWindow(UiWindow* record)
{
    if (!record || !record->widget) return nullptr;
    if (record->kind != UI_WINDOW_TOP && record->kind != UI_WINDOW_DIALOG) return nullptr;
    return record->widget->as_window();
}

static void SetRect(LPRECT rect, int left, int top, int width, int height)
{
    rect->left = left;
    rect->top = top;
    rect->right = left + width;
    rect->bottom = top + height;
}

BOOL ShowWindow(HWND window, int command)
{
    Fl_Window* widget = AsFlWindow(AsUiWindow(window));
    if (!widget) return FALSE;
    BOOL wasVisible = widget->shown() && widget->visible();
    if (command == SW_HIDE) {
        widget->hide();
    } else if (!(command == SW_SHOW && widget->shown())) {
        widget->show();
    }
    Fl::flush();
    return wasVisible;
}

// The desktop window's client area and window rectangle are both the screen.
static BOOL ScreenRect(LPRECT rect)
{
    int width, height;
    X11ScreenSize(&width, &height);
    SetRect(rect, 0, 0, width, height);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    UiWindow* record = AsUiWindow(window);
    if (!record || !rect) return FALSE;
    if (record->kind == UI_WINDOW_DESKTOP) return ScreenRect(rect);
    if (!record->widget) return FALSE;
    if (IsIconic(window)) SetRect(rect, 0, 0, 0, 0);
    else SetRect(rect, 0, 0, record->widget->w(), record->widget->h());
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    UiWindow* record = AsUiWindow(window);
    if (!record || !rect) return FALSE;
    if (record->kind == UI_WINDOW_DESKTOP) return ScreenRect(rect);
    Fl_Widget* widget = record->widget;
    if (!widget) return FALSE;
    if (Fl_Window* own = AsFlWindow(record)) {
        SetRect(rect, own->x(), own->y(), own->w(), own->h());
        return TRUE;
    }
    int offsetX = 0, offsetY = 0;
    Fl_Window* top = widget->top_window_offset(offsetX, offsetY);
    int left = top ? top->x() + offsetX : widget->x();
    int topEdge = top ? top->y() + offsetY : widget->y();
    SetRect(rect, left, topEdge, widget->w(), widget->h());
    return TRUE;
}

// The window's client area starts at its outer rectangle's corner (no frame here).
BOOL ClientToScreen(HWND window, LPPOINT point)
{
    RECT outer;
    if (!point || !GetWindowRect(window, &outer)) return FALSE;
    point->x += outer.left;
    point->y += outer.top;
    return TRUE;
}

LONG GetWindowLongA(HWND window, int index)
{
    UiWindow* record = AsUiWindow(window);
    if (!record) return 0;
    if (index == GWL_EXSTYLE) return (LONG)record->exStyle;
    if (index != GWL_STYLE) return 0;
    DWORD style = record->style;
    Fl_Window* own = AsFlWindow(record);
    int visible = own ? own->shown() && own->visible() : record->widget && record->widget->visible_r();
    if (visible) style |= WS_VISIBLE;
    return (LONG)style;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    (void)style;
    (void)menu;
    (void)exStyle;
    return rect != nullptr;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IsIconic(HWND window)
{
    Fl_Window* widget = AsFlWindow(AsUiWindow(window));
    return widget && widget->shown() && !widget->visible();
}

static int ClampSize(int size)
{
    if (size < 1) return 1;
    return size > MAX_WINDOW_SIZE ? MAX_WINDOW_SIZE : size;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    (void)insertAfter;
    UiWindow* record = AsUiWindow(window);
    if (!record || !record->widget) return FALSE;
    Fl_Widget* widget = record->widget;
    int left = (flags & SWP_NOMOVE) ? widget->x() : x;
    int top = (flags & SWP_NOMOVE) ? widget->y() : y;
    int width = (flags & SWP_NOSIZE) ? widget->w() : ClampSize(cx);
    int height = (flags & SWP_NOSIZE) ? widget->h() : ClampSize(cy);
    int sized = width != widget->w() || height != widget->h();
    UiGlWindow* glWindow = AsUiGlWindow(window);
    if (glWindow) glWindow->programResize = 1;
    widget->resize(left, top, width, height);
    if (glWindow) glWindow->programResize = 0;
    Fl_Window* own = AsFlWindow(record);
    if (own && own->shown() && !(flags & SWP_NOZORDER)) XRaiseWindow(fl_display, fl_xid(own));
    if (!own) widget->redraw();
    if (sized && record->kind == UI_WINDOW_TOP)
        UiSendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELONG(width, height));
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    Fl_Window* widget = AsFlWindow(AsUiWindow(window));
    if (!widget) return FALSE;
    widget->copy_label(text ? text : "");
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    UiWindow* record = AsUiWindow(window);
    if (!record) return window == nullptr;
    int whole = !rect || !record->widget ||
                (rect->left <= 0 && rect->top <= 0 && rect->right >= record->widget->w() &&
                 rect->bottom >= record->widget->h());
    if (whole) record->needsPaint = 0;
    return TRUE;
}

extern Fl_Window* fl_xfocus;  // the toolkit's window with the X focus, or null

// The control, or else the window, that holds the keyboard focus; a window
// without focusable widgets (the GL window) holds it itself.
HWND GetFocus(void)
{
    for (Fl_Widget* widget = Fl::focus(); widget; widget = widget->parent()) {
        HWND window = UiWindowOfWidget(widget);
        if (window) return window;
    }
    return fl_xfocus ? UiWindowOfWidget(fl_xfocus) : nullptr;
}

// Windows made by CreateWindowExA are deleted here; a dialog belongs to the
// dialog code, so it is only hidden and its modal loop told to end.
BOOL DestroyWindow(HWND window)
{
    UiWindow* record = AsUiWindow(window);
    if (!record || record->kind == UI_WINDOW_DESKTOP || record->destroying) return FALSE;
    if (record->kind == UI_WINDOW_CONTROL) {
        if (record->widget) record->widget->hide();
        UiForgetWindow(window);
        return TRUE;
    }
    record->destroying = 1;
    UiSendMessage(window, WM_DESTROY, 0, 0);
    Fl_Window* widget = AsFlWindow(record);
    uint32_t kind = record->kind;
    X11FreeWindowDc(record);
    UiForgetWindow(window);
    if (kind == UI_WINDOW_DIALOG) record->dialogEnded = 1;
    if (widget) widget->hide();
    if (widget && kind == UI_WINDOW_TOP) Fl::delete_widget(widget);
    record->destroying = 0;
    return TRUE;
}
