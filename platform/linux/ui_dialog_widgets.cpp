#include "platform/linux/ui_dialog_widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/linux/ui_desktop_scale.h"
#include "platform/linux/ui_dialog.h"
#include "platform/linux/ui_file_drop.h"
#include "platform/resources.h"

DialogWindow::DialogWindow(int w, int h, DialogState* dialogState)
    : Fl_Double_Window(w, h), state(dialogState)
{
}

static int IsInputEvent(int event)
{
    switch (event) {
    case FL_PUSH: case FL_RELEASE: case FL_DRAG: case FL_MOUSEWHEEL: case FL_KEYBOARD:
    case FL_KEYUP: case FL_SHORTCUT: case FL_FOCUS: case FL_DND_ENTER: case FL_DND_DRAG:
    case FL_DND_RELEASE: case FL_PASTE:
        return 1;
    default:
        return 0;
    }
}

// The command Enter gives: the focused push button's, else the default one's.
static void PostEnterCommand(DialogState* state)
{
    DialogItem* target = UiDialogItemOfWidget(state, Fl::focus());
    if (!target || target->controlClass != DIALOG_CLASS_BUTTON ||
        ((target->style & BS_TYPEMASK) != BS_PUSHBUTTON &&
         (target->style & BS_TYPEMASK) != BS_DEFPUSHBUTTON)) {
        target = UiDialogItem(state->handle, state->defaultId);
    }
    int id = target ? target->id : state->defaultId;
    HWND control = target ? target->handle : 0;
    UiPostMessage(state->handle, WM_COMMAND, (WPARAM)(WORD)id, (LPARAM)control);
}

// FLTK offers a shortcut to the window under the mouse first; only keys typed
// while this dialog has the focus are its own.
static int HasKeyboardFocus(const Fl_Window* window)
{
    const Fl_Widget* focus = Fl::focus();
    return focus && (focus == window || focus->window() == window);
}

// Tab, the arrows and Escape as the dialog manager uses them between
// controls; a control that takes them itself (an edit's arrows) has them first.
static int IsDialogKey(int event)
{
    if (event != FL_KEYBOARD && event != FL_SHORTCUT) return 0;
    switch (Fl::event_key()) {
    case FL_Tab: case FL_Escape: case FL_Left: case FL_Right: case FL_Up: case FL_Down:
        return 1;
    default:
        return 0;
    }
}

int DialogWindow::handle(int event)
{
    int dropped = UiDialogDropEvent(state, event);
    if (dropped >= 0) return dropped;
    if (event == FL_SHORTCUT && !HasKeyboardFocus(this)) return 0;
    if (state && state->disableCount > 0 && IsInputEvent(event)) return event != FL_FOCUS;
    // Only the dialog's own modal loop applies its keyboard interface: while
    // another loop (the preview's) runs, these keys do nothing. Enter keeps
    // pressing the default button, which the user expects of the dialog.
    if (state && IsDialogKey(event) && UiKeyboardDialog() != state->handle) return 1;
    if (event == FL_SHORTCUT && state &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) &&
        !(Fl::event_state() & (FL_ALT | FL_CTRL | FL_META))) {
        PostEnterCommand(state);
        return 1;
    }
    return Fl_Double_Window::handle(event);
}

DefaultPushButton::DefaultPushButton(int x, int y, int w, int h) : Fl_Button(x, y, w, h)
{
}

void DefaultPushButton::draw()
{
    // Draw the button one pixel (at the desktop's scale) inside and frame it,
    // as the default button is.
    int line = UiScaled(1);
    int savedX = x(), savedY = y(), savedW = w(), savedH = h();
    resize(savedX + line, savedY + line, savedW - 2 * line, savedH - 2 * line);
    Fl_Button::draw();
    resize(savedX, savedY, savedW, savedH);
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    for (int i = 0; i < line; i++) fl_rect(savedX + i, savedY + i, savedW - 2 * i, savedH - 2 * i);
}

GroupBoxFrame::GroupBoxFrame(int x, int y, int w, int h) : Fl_Widget(x, y, w, h)
{
    box(FL_NO_BOX);
}

void GroupBoxFrame::draw()
{
    fl_font(labelfont(), labelsize());
    int textHeight = fl_height();
    int top = y() + textHeight / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), top, w(), h() - (top - y()), color());
    const char* text = label();
    if (!text || !text[0]) return;
    int inset = labelsize() * 3 / 5;
    int textWidth = 0, unusedHeight = 0;
    measure_label(textWidth, unusedHeight);
    int boxWidth = textWidth + 4;
    if (boxWidth > w() - 2 * inset) boxWidth = w() - 2 * inset;
    if (boxWidth <= 0) return;
    fl_color(color());
    fl_rectf(x() + inset, y(), boxWidth, textHeight);
    draw_label(x() + inset + 2, y(), boxWidth - 4, textHeight,
               (Fl_Align)(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP));
}
