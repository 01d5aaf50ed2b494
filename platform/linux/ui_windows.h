// Internal interface of the desktop back-end shared by its files: the window
// objects behind HWND and the one message queue of the thread.
#pragma once

#include "platform/win32_api.h"

class Fl_Widget;
class Fl_Window;

enum UiWindowKind { UI_WINDOW_TOP = 1, UI_WINDOW_DIALOG, UI_WINDOW_CONTROL, UI_WINDOW_DESKTOP };

struct UiWindow {
    uint32_t kind;          // UiWindowKind; 0 once destroyed
    Fl_Widget* widget;      // the FLTK window, or the control's widget
    WNDPROC windowProc;     // top-level windows of a registered class
    DLGPROC dialogProc;     // dialogs
    HWND parent;            // the dialog of a control, the owner of a window
    int controlId;          // controls only
    DWORD style;
    HDC dc;                 // the window's one DC, made on first GetDC
    INT_PTR dialogResult;   // set by EndDialog
    int dialogEnded;
};

// Opens the X display once; 0 when there is none.
int UiOpenDisplay(void);
UiWindow* AsUiWindow(HWND window);
HWND UiNewWindow(uint32_t kind, Fl_Widget* widget);
HWND UiWindowOfWidget(const Fl_Widget* widget);
// Puts a message at the end of the queue (posted, seen by Peek/GetMessage).
void UiPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's or dialog's procedure now (a sent message).
LRESULT UiSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
