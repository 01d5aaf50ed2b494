// The thread's one message queue. Posted messages wait here; WM_QUIT and
// WM_PAINT are not stored but made when asked for, in the order Windows gives
// them: posted messages first, then the quit message, then paints.
#include <FL/Fl.H>
#include <time.h>

#include <deque>

#include "platform/linux/ui_internal.h"

// Oldest message first: UiPostMessage appends at the back and TakeMessage scans from the front, so
// messages that pass the same filter leave in posting order.
static std::deque<MSG> postedMessages;
static HWND keyboardDialog;  // whose modal loop handles events now
// A flag, not a count: a second PostQuitMessage before the first is taken only replaces quitCode.
static int quitPosted;
static WPARAM quitCode;

static DWORD TickCount(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; compare two times
    // by unsigned subtraction.
    return (DWORD)(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

static int InRange(UINT message, UINT low, UINT high)
{
    // Both bounds zero means no filter; otherwise both ends are included.
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

static int ForWindow(HWND target, HWND filter)
{
    if (!filter) return 1;
    if (target == filter) return 1;
    UiWindow* record = AsUiWindow(target);
    // Only one level up is checked: a control matches its direct parent, not a window further out.
    return record && record->parent == filter;
}

static void FillMessage(MSG* out, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    out->hwnd = window;
    out->message = message;
    out->wParam = wParam;
    out->lParam = lParam;
    out->time = TickCount();
    out->pt.x = Fl::event_x_root();
    out->pt.y = Fl::event_y_root();
}

static int TakeMessage(MSG* out, HWND filter, UINT low, UINT high, int remove)
{
    for (auto it = postedMessages.begin(); it != postedMessages.end(); ++it) {
        if (!ForWindow(it->hwnd, filter) || !InRange(it->message, low, high)) continue;
        *out = *it;
        // The erase invalidates the iterator, so the return must follow at once.
        if (remove) postedMessages.erase(it);
        return 1;
    }
    if (quitPosted && InRange(WM_QUIT, low, high)) {
        FillMessage(out, nullptr, WM_QUIT, quitCode, 0);
        // When only looking, the flag stays set and the next call finds the quit again;
        // UiModalStep and UiModalPoll rely on that.
        if (remove) quitPosted = 0;
        return 1;
    }
    if (InRange(WM_PAINT, low, high)) {
        // Nothing is cleared here even when remove is set: a paint is answered by ValidateRect
        // resetting needsPaint, not by taking the message.
        HWND window = UiNextWindowToPaint(filter);
        if (window) {
            FillMessage(out, window, WM_PAINT, 0, 0);
            return 1;
        }
    }
    return 0;
}

// Handles toolkit events: without waiting, or waiting for at least one.
static void PumpEvents(int wait)
{
    if (wait) Fl::wait();
    else Fl::check();
    UiTrackActivation();
}

void UiPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted and queued, though DispatchMessageA later drops such a message; a
    // handle without a record is ignored silently.
    if (window && !AsUiWindow(window)) return;
    MSG entry;
    FillMessage(&entry, window, message, wParam, lParam);
    postedMessages.push_back(entry);
}

static LRESULT CallDialogProcedure(UiWindow* record, HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    INT_PTR handled = record->dialogProc(window, message, wParam, lParam);
    if (handled) return handled;
    // What the dialog manager does with a close nobody handled.
    if (message == WM_CLOSE) return UiSendMessage(window, WM_COMMAND, IDCANCEL, 0);
    // Without this, a dialog that ignores WM_PAINT would keep needsPaint set after its paint was
    // dispatched.
    if (message == WM_PAINT) ValidateRect(window, nullptr);
    return 0;
}

LRESULT UiSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    UiWindow* record = AsUiWindow(window);
    if (!record) return 0;
    if (record->windowProc) return record->windowProc(window, message, wParam, lParam);
    if (record->dialogProc) return CallDialogProcedure(record, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

void UiInvalidate(HWND window)
{
    UiWindow* record = AsUiWindow(window);
    // Only a flag, so several invalidations before the next paint fold into one.
    if (record) record->needsPaint = 1;
}

void UiForgetWindow(HWND window)
{
    // This must run before the record is forgotten, because a control's messages are recognised
    // through its record's parent. Messages for a dialog or top-level window with this parent are
    // kept.
    for (auto it = postedMessages.begin(); it != postedMessages.end();) {
        UiWindow* record = AsUiWindow(it->hwnd);
        int doomed = it->hwnd == window || (record && record->parent == window &&
                                            record->kind == UI_WINDOW_CONTROL);
        it = doomed ? postedMessages.erase(it) : it + 1;
    }
    UiForgetWindowRecord(window);
}

HWND UiKeyboardDialog(void)
{
    return keyboardDialog;
}

// The program's own loops apply no dialog's keyboard interface.
static void PumpOutsideDialogs(int wait)
{
    HWND saved = keyboardDialog;
    keyboardDialog = nullptr;
    PumpEvents(wait);
    keyboardDialog = saved;
}

int UiMessageWaiting(void)
{
    MSG msg;
    // A look without removal; a pending quit or paint counts as waiting too.
    return TakeMessage(&msg, nullptr, 0, 0, 0);
}

void UiWaitOutsideDialogs(double seconds)
{
    HWND saved = keyboardDialog;
    keyboardDialog = nullptr;
    Fl::wait(seconds);
    UiTrackActivation();
    keyboardDialog = saved;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    if (!msg) return FALSE;
    PumpOutsideDialogs(0);
    return TakeMessage(msg, window, filterMin, filterMax, removeMessage & PM_REMOVE);
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    // The error value -1 is nonzero, so a caller's loop must tell it apart from an ordinary
    // message; only WM_QUIT gives 0.
    if (!msg || (window && !AsUiWindow(window))) return -1;
    for (;;) {
        // Handle pending events and look at the queue before blocking: a message already stored
        // here does not wake the toolkit's wait.
        PumpOutsideDialogs(0);
        if (TakeMessage(msg, window, filterMin, filterMax, 1)) return msg->message != WM_QUIT;
        PumpOutsideDialogs(1);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    // Keys reach the toolkit's widgets directly; no WM_KEYDOWN is ever queued,
    // so there is nothing to turn into WM_CHAR.
    (void)msg;
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd) return 0;
    return UiSendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode)
{
    quitPosted = 1;
    quitCode = (WPARAM)(intptr_t)exitCode;
}

int UiModalStep(void)
{
    MSG msg;
    // Look first and take later, so that WM_QUIT stays queued: each nested modal loop sees it and
    // ends, and the program's own GetMessageA can still receive it.
    if (TakeMessage(&msg, nullptr, 0, 0, 0)) {
        if (msg.message == WM_QUIT) return 0;
        TakeMessage(&msg, nullptr, 0, 0, 1);
        DispatchMessageA(&msg);
        PumpEvents(0);
        return 1;
    }
    PumpEvents(1);
    return 1;
}

int UiDialogModalStep(HWND dialog)
{
    // Saved and restored so that a dialog run from inside another hands the keyboard back to the
    // outer one when its step ends.
    HWND saved = keyboardDialog;
    keyboardDialog = dialog;
    int going = UiModalStep();
    keyboardDialog = saved;
    return going;
}

int UiModalPoll(void)
{
    PumpEvents(0);
    // Bounded, so a window that never validates its paint cannot hold the loop.
    for (int turn = 0; turn < 64; ++turn) {
        MSG msg;
        if (!TakeMessage(&msg, nullptr, 0, 0, 0)) return 1;
        if (msg.message == WM_QUIT) return 0;
        TakeMessage(&msg, nullptr, 0, 0, 1);
        DispatchMessageA(&msg);
    }
    // Also reached after 64 messages; the rest wait for the next poll.
    return 1;
}
