// Text and state of a dialog's controls, addressed by dialog and control id.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <string.h>

#include "platform/linux/ui_dialog.h"
#include "platform/resources.h"

// An edit's text changes as the user types, so it is read from the widget. Other controls give the
// stored caption, because the widget's label has each '@' doubled and the carriage returns
// dropped.
static const char* ItemText(const DialogItem* item)
{
    if (item->controlClass == DIALOG_CLASS_EDIT) {
        const char* text = ((Fl_Input*)item->widget)->value();
        return text ? text : "";
    }
    return item->text.c_str();
}

UINT GetDlgItemTextA(HWND dialog, int itemId, LPSTR text, int maxCount)
{
    if (!text || maxCount <= 0) return 0;
    // Emptied before the lookup, so an unknown id leaves an empty string and not the buffer's old
    // contents.
    text[0] = 0;
    DialogItem* item = UiDialogItem(dialog, itemId);
    if (!item) return 0;
    const char* source = ItemText(item);
    size_t length = strlen(source);
    // One byte is kept for the null: with maxCount 8, a text of 10 bytes gives 7 bytes and the
    // return value 7.
    if (length > (size_t)maxCount - 1) length = (size_t)maxCount - 1;
    memcpy(text, source, length);
    text[length] = 0;
    return (UINT)length;
}

BOOL SetDlgItemTextA(HWND dialog, int itemId, LPCSTR text)
{
    DialogItem* item = UiDialogItem(dialog, itemId);
    if (!item) return FALSE;
    if (!text) text = "";
    if (item->controlClass == DIALOG_CLASS_EDIT) {
        Fl_Input* edit = (Fl_Input*)item->widget;
        edit->value(text);
        edit->position(0);  // show the start of a long text, as a fresh edit does
        return TRUE;
    }
    UiSetControlLabel(item, text);
    // A label may be drawn past its box and has no background of its own.
    if (item->widget->window()) item->widget->window()->redraw();
    return TRUE;
}

static int IsCheckBox(const DialogItem* item)
{
    return item->controlClass == DIALOG_CLASS_BUTTON &&
           (item->style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
}

static LRESULT ButtonState(const DialogItem* item)
{
    Fl_Button* button = (Fl_Button*)item->widget;
    LRESULT state = 0;
    // A check box's value is its mark, so a press is told by Fl::pushed(). A push button's value
    // is on just while it is held down.
    if (IsCheckBox(item)) {
        if (button->value()) state |= BST_CHECKED;
        if (Fl::pushed() == button) state |= BST_PUSHED;
    } else if (button->value()) {
        state |= BST_PUSHED;
    }
    if (Fl::focus() == button) state |= BST_FOCUS;
    return state;
}

LRESULT SendDlgItemMessageA(HWND dialog, int itemId, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    DialogItem* item = UiDialogItem(dialog, itemId);
    if (!item || item->controlClass != DIALOG_CLASS_BUTTON) return 0;
    // A group box has the button class, but its widget is a GroupBoxFrame and no Fl_Button, so the
    // casts below must not reach it.
    if ((item->style & BS_TYPEMASK) == BS_GROUPBOX) return 0;
    switch (message) {
    case BM_GETCHECK:
        return IsCheckBox(item) ? (((Fl_Button*)item->widget)->value() ? BST_CHECKED : 0) : 0;
    case BM_GETSTATE:
        return ButtonState(item);
    case BM_SETCHECK:
        // Setting the value this way does not run the widget's callback, so no WM_COMMAND is
        // posted.
        if (IsCheckBox(item)) ((Fl_Button*)item->widget)->value(wParam == BST_CHECKED ? 1 : 0);
        return 0;
    default:
        return 0;
    }
}

HWND GetDlgItem(HWND dialog, int itemId)
{
    // IDC_STATIC gives null even when such controls exist, since UiDialogItem never matches it.
    DialogItem* item = UiDialogItem(dialog, itemId);
    return item ? item->handle : nullptr;
}
