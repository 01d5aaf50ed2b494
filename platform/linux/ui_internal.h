// What the desktop back-end's own files share beyond ui_windows.h: the GL
// output window class and the hooks between the window, GLX and X11 files.
#pragma once

#include <FL/Fl_Window.H>
// Fl_X (the toolkit's X window record) is declared for internals only.
#ifndef FL_INTERNALS
#define FL_INTERNALS
#endif
#include <FL/x.H>

#include "platform/linux/ui_windows.h"

class Fl_RGB_Image;

// A sans-serif face at 10 pixels stands in for "MS Sans Serif" at 8 points:
// with the usual fonts it gives the same 6 by 13 base units. Dialogs and
// message boxes share it.
enum { DIALOG_FONT = FL_HELVETICA, DIALOG_FONT_SIZE = 10 };

// A top-level window of a registered class. Its X window is made with the
// visual of the pixel format set on its DC, so a GLX context can draw into
// it; FLTK never draws it: damage becomes WM_PAINT for the procedure.
class UiGlWindow : public Fl_Window {
public:
    UiGlWindow(int x, int y, int width, int height);
    ~UiGlWindow() override;
    void show() override;
    void hide() override;
    void flush() override;
    void resize(int x, int y, int width, int height) override;
    int handle(int event) override;

    HWND hwnd = nullptr;
    XVisualInfo* visual = nullptr;  // from SetPixelFormat; null: default visual
    Colormap colormap = 0;
    int programResize = 0;  // SetWindowPos sends its own WM_SIZE
    int iconic = 0;
    int hiding = 0;  // hide() under way: an FL_HIDE then is no iconify
};

// The GL window behind a handle, or null.
UiGlWindow* AsUiGlWindow(HWND window);

// Called by the window around the life of its X window, so a context made
// current before the window was shown binds once it exists.
void GlxWindowShown(UiGlWindow* window);
void GlxWindowHiding(UiGlWindow* window);
void GlxWindowGone(UiGlWindow* window);

// Brackets X calls whose errors must be reported where they happen (X
// errors arrive late); X11EndErrorTrap syncs and returns 1 when none came.
void X11BeginErrorTrap(void);
int X11EndErrorTrap(void);

// The window's DC is freed with the window.
void X11FreeWindowDc(UiWindow* window);
// The screen's size as the X server has it now.
void X11ScreenSize(int* width, int* height);
// Bits per pixel of the X screen's pixel layout (32 for depth 24).
int X11ScreenBitsPerPixel(void);

// An embedded BMP as an FLTK image, or null when it does not decode or a
// side exceeds maxSide.
Fl_RGB_Image* UiPictureOfBmp(const unsigned char* bytes, size_t size, int maxSide);

// Gives the window the pictures of an icon from LoadIconA (all its sizes).
void UiApplyIcon(Fl_Window* window, HICON icon);
// The pictures of the program's icon (the first icon loaded) and their
// number; 0 while there is none.
int UiProgramIcon(Fl_RGB_Image* const** pictures);
// The program's file name without its folder ("lumivex"), which names its
// windows' X class; "lumivex" when the path cannot be had.
const char* UiProgramName(void);

// Marks the record destroyed (and the controls of a dialog).
void UiForgetWindowRecord(HWND window);
// The next window whose client area waits for WM_PAINT, within the filter.
HWND UiNextWindowToPaint(HWND filter);
// Posts the message to every live top-level window and dialog.
void UiBroadcast(UINT message, WPARAM wParam, LPARAM lParam);
// Notes focus changes after toolkit events (WM_ACTIVATEAPP).
void UiTrackActivation(void);
