// Modal dialogs from templates: DialogBoxParamA builds the dialog, delivers
// WM_INITDIALOG, disables its owner and runs its own loop on the thread's one
// queue until EndDialog. Button clicks, Enter, Escape and the close box post
// WM_COMMAND, so any loop that dispatches (a nested preview loop too) drives
// the dialog.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/linux/ui_dialog.h"
#include "platform/linux/x11_fixed_frame.h"
#include "platform/resources.h"

DialogState* UiDialogState(HWND dialog)
{
    UiWindow* record = AsUiWindow(dialog);
    if (!record || record->kind != UI_WINDOW_DIALOG || !record->extra) return 0;
    DialogState* state = (DialogState*)record->extra;
    return state->tag == DIALOG_STATE_TAG ? state : 0;
}

DialogItem* UiDialogItem(HWND dialog, int id)
{
    DialogState* state = UiDialogState(dialog);
    if (!state) return 0;
    for (DialogItem& item : state->items) {
        if (item.id == id && id != IDC_STATIC) return &item;
    }
    return 0;
}

DialogItem* UiDialogItemOfWidget(DialogState* state, const Fl_Widget* widget)
{
    if (!state || !widget) return 0;
    for (DialogItem& item : state->items) {
        if (item.widget == widget) return &item;
    }
    return 0;
}

void UiEnableDialog(HWND window, int enable)
{
    DialogState* state = UiDialogState(UiTopLevelOf(window));
    if (!state) return;
    state->disableCount += enable ? -1 : 1;
    if (state->disableCount < 0) state->disableCount = 0;
}

static int WaitUntilViewable(Fl_Window* window)
{
    for (int turn = 0; turn < 100 && window->shown(); ++turn) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(fl_display, fl_xid(window), &attributes) &&
            attributes.map_state == IsViewable)
            return 1;
        Fl::wait(0.01);
    }
    return 0;
}

// Without a window manager nobody moves the keyboard focus; do it as the
// dialog manager does when a dialog opens or hands control back.
void UiFocusWindow(Fl_Window* window)
{
    if (!window || !window->shown() || !WaitUntilViewable(window)) return;
    XSetInputFocus(fl_display, fl_xid(window), RevertToParent, CurrentTime);
    XFlush(fl_display);
}

static Fl_Window* ShownWindowOf(HWND window)
{
    UiWindow* record = AsUiWindow(UiTopLevelOf(window));
    if (!record || !record->widget) return 0;
    Fl_Window* fl = record->widget->as_window();
    return (fl && fl->shown()) ? fl : 0;
}

// Centred over a shown owner, else on the screen; the procedure may move it.
static void PlaceDialog(Fl_Window* window, HWND owner)
{
    Fl_Window* over = ShownWindowOf(owner);
    int ox = 0, oy = 0, ow = Fl::w(), oh = Fl::h();
    if (over) { ox = over->x(); oy = over->y(); ow = over->w(); oh = over->h(); }
    int x = ox + (ow - window->w()) / 2, y = oy + (oh - window->h()) / 2;
    if (x + window->w() > Fl::w()) x = Fl::w() - window->w();
    if (y + window->h() > Fl::h()) y = Fl::h() - window->h();
    window->position(x < 0 ? 0 : x, y < 0 ? 0 : y);
}

static DialogItem* FirstTabStop(DialogState* state)
{
    for (DialogItem& item : state->items) {
        if (!(item.style & WS_TABSTOP) || item.controlClass == DIALOG_CLASS_STATIC) continue;
        if (item.widget->active() && item.widget->visible()) return &item;
    }
    return 0;
}

// Hands control back to the owner before the dialog disappears, so the
// focus has a window to go to; runs once per dialog.
static void FinishDialog(DialogState* state)
{
    if (!state->running) return;
    state->running = 0;
    HWND owner = state->owner;
    UiEnableDialog(owner, 1);
    state->window->hide();
    UiFocusWindow(ShownWindowOf(owner));
}

static void FreeDialog(HWND dialog, DialogState* state)
{
    if (dialog) UiForgetWindow(dialog);
    delete state->window;
    for (Fl_RGB_Image* image : state->images) delete image;
    delete state;
}

static HWND CreateDialogRecord(const DialogTemplate* t, HWND owner, DLGPROC proc,
                               DialogState** stateOut)
{
    DialogState* state = new DialogState();
    state->tag = DIALOG_STATE_TAG;
    HWND dialog = UiNewWindow(UI_WINDOW_DIALOG, 0);
    UiWindow* record = AsUiWindow(dialog);
    if (!record) {
        delete state;
        return 0;
    }
    state->handle = dialog;
    state->owner = owner;
    record->dialogProc = proc;  // the queue applies the dialog manager's defaults
    record->parent = owner;
    record->style = t->style;
    record->extra = state;
    *stateOut = state;
    if (!UiBuildDialog(t, state)) {
        FreeDialog(dialog, state);
        return 0;
    }
    record->widget = state->window;
    return dialog;
}

// `record` stays readable after DestroyWindow (records are never freed), which
// ends the loop as EndDialog does.
static void RunDialog(UiWindow* record, DialogState* state, DialogItem* focus)
{
    UiEnableDialog(state->owner, 0);
    state->running = 1;
    state->window->show();
    X11OfferFixedFrame(state->window);
    if (focus) focus->widget->take_focus();
    UiFocusWindow(state->window);
    while (!record->dialogEnded && UiDialogModalStep(state->handle)) {
    }
    FinishDialog(state);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                        DLGPROC dialogProc, LPARAM initParam)
{
    (void)instance;
    if (!IS_INTRESOURCE(templateName) || !dialogProc) return -1;
    const DialogTemplate* t = FindDialogTemplate(LOWORD(templateName));
    if (!t || !UiOpenDisplay()) return -1;
    DialogState* state = 0;
    HWND dialog = CreateDialogRecord(t, parent, dialogProc, &state);
    if (!dialog) return -1;
    UiWindow* record = AsUiWindow(dialog);
    PlaceDialog(state->window, parent);
    DialogItem* first = FirstTabStop(state);
    LRESULT setFocus = UiSendMessage(dialog, WM_INITDIALOG, (WPARAM)(first ? first->handle : 0),
                                     initParam);
    if (AsUiWindow(dialog) && !record->dialogEnded) RunDialog(record, state, setFocus ? first : 0);
    FinishDialog(state);
    INT_PTR result = record->dialogEnded ? record->dialogResult : 0;
    if (AsUiWindow(dialog)) UiSendMessage(dialog, WM_DESTROY, 0, 0);
    FreeDialog(dialog, state);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = UiDialogState(dialog);
    if (!state) return FALSE;
    UiWindow* record = AsUiWindow(dialog);
    record->dialogResult = result;
    record->dialogEnded = 1;
    FinishDialog(state);
    return TRUE;
}
