// The FLTK side of a top-level window: its X window gets the pixel format's
// visual, and the toolkit's damage, resizes and iconify turn into messages.
#include <FL/Fl.H>

#include "platform/linux/ui_internal.h"

UiGlWindow::UiGlWindow(int x, int y, int width, int height) : Fl_Window(x, y, width, height)
{
    end();
}

UiGlWindow::~UiGlWindow()
{
    GlxWindowGone(this);
    if (visual) XFree(visual);
    if (colormap && colormap != fl_colormap) XFreeColormap(fl_display, colormap);
}

UiGlWindow* AsUiGlWindow(HWND window)
{
    UiWindow* record = AsUiWindow(window);
    if (!record || record->kind != UI_WINDOW_TOP || !record->widget) return nullptr;
    return static_cast<UiGlWindow*>(record->widget);
}

void UiGlWindow::show()
{
    if (!shown() && visual) Fl_X::make_xid(this, visual, colormap);
    Fl_Window::show();
    GlxWindowShown(this);
}

void UiGlWindow::hide()
{
    GlxWindowHiding(this);
    hiding = 1;
    Fl_Window::hide();
    hiding = 0;
    iconic = 0;
}

void UiGlWindow::flush()
{
    // The procedure draws with GL when it gets WM_PAINT; FLTK must not paint
    // the window's background over it.
    UiInvalidate(hwnd);
}

void UiGlWindow::resize(int x, int y, int width, int height)
{
    int sized = width != w() || height != h();
    Fl_Window::resize(x, y, width, height);
    if (sized && !programResize && hwnd)
        UiPostMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(width, height));
}

int UiGlWindow::handle(int event)
{
    if (event == FL_HIDE && shown() && !hiding && !iconic && hwnd) {
        iconic = 1;
        UiPostMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if (event == FL_SHOW && iconic && hwnd) {
        iconic = 0;
        UiPostMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(w(), h()));
    }
    return Fl_Window::handle(event);
}
