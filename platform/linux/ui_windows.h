// Internal interface of the desktop back-end shared by its files: the window
// objects behind HWND and the one message queue of the thread.
//
// Every HWND handed out points at a UiWindow record. Records are never freed:
// a destroyed window keeps its record with kind 0, so a stale handle is
// refused by AsUiWindow instead of being read after free.
//
// Messages reach procedures in two ways, as on Windows: posted ones wait in
// the queue until a loop takes them (PeekMessageA, GetMessageA, UiModalStep)
// and DispatchMessageA hands them over; sent ones (UiSendMessage) call the
// procedure at once. Both go to `windowProc`; a record without one falls
// back to `dialogProc` and then to DefWindowProcA.
#pragma once

#include "platform/win32_api.h"

class Fl_Widget;
class Fl_Window;

enum UiWindowKind { UI_WINDOW_TOP = 1, UI_WINDOW_DIALOG, UI_WINDOW_CONTROL, UI_WINDOW_DESKTOP };

struct UiWindow {
    uint32_t kind;          // UiWindowKind; 0 once destroyed
    Fl_Widget* widget;      // the FLTK window, or the control's widget
    WNDPROC windowProc;     // what dispatched and sent messages call
    DLGPROC dialogProc;     // dialogs: the caller's dialog procedure
    HWND parent;            // the dialog of a control, the owner of a window
    int controlId;          // controls only
    DWORD style;
    DWORD exStyle;
    HDC dc;                 // the window's one DC, made on first GetDC
    INT_PTR dialogResult;   // set by EndDialog
    int dialogEnded;
    int needsPaint;         // WM_PAINT due once the queue is empty
    int destroying;         // DestroyWindow under way (WM_DESTROY being sent)
    void* extra;            // free for the file that made the window
};

// Opens the X display once; 0 when there is none.
int UiOpenDisplay(void);

// The record behind a handle; null for null, unknown or destroyed handles.
UiWindow* AsUiWindow(HWND window);
// Registers a new record for the widget, which the caller keeps owning:
// DestroyWindow deletes only the windows CreateWindowExA made (a dialog it
// hides and marks ended). Every field not named is zero; null when out of
// memory.
HWND UiNewWindow(uint32_t kind, Fl_Widget* widget);
// The live record whose widget is this one; null if none.
HWND UiWindowOfWidget(const Fl_Widget* widget);
// The top-level window (window or dialog) a handle belongs to, or null.
HWND UiTopLevelOf(HWND window);

// Puts a message at the end of the queue (posted, seen by Peek/GetMessage).
void UiPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's or dialog's procedure now (a sent message).
LRESULT UiSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks for a WM_PAINT to the window once nothing else is queued.
void UiInvalidate(HWND window);

// 1 when a message (a paint included) waits in the thread's queue.
int UiMessageWaiting(void);
// Handles toolkit events as the program's own loops do (no dialog's keys),
// waiting for the first one at most `seconds`.
void UiWaitOutsideDialogs(double seconds);

// One turn of a modal loop (dialog boxes, message boxes): dispatches the next
// message if one is waiting, else waits for toolkit events, which may end the
// loop's condition through a callback. Returns 0 when the quit message is
// next; it stays queued for the loop outside.
//     while (!ended && UiModalStep()) {}
int UiModalStep(void);
// The turn of a dialog's own modal loop: while it handles toolkit events the
// dialog's keyboard interface (Tab, arrows, Escape) applies, as the dialog
// manager applies it to the messages of that loop only. Any other loop's
// turn (PeekMessageA, GetMessageA) leaves those keys to the controls.
int UiDialogModalStep(HWND dialog);
// The dialog whose own modal loop is handling events now, or null.
HWND UiKeyboardDialog(void);
// The same turn for a loop that waits elsewhere (another toolkit's chooser):
// handles the toolkit's pending events and dispatches what is queued, paints
// included, without waiting. Returns 0 when the quit message is next.
int UiModalPoll(void);

// Marks the record destroyed and drops its queued messages. DestroyWindow
// calls it after WM_DESTROY; controls of a destroyed dialog go the same way.
void UiForgetWindow(HWND window);
