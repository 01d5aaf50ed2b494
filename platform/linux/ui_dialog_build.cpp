// Turns a dialog template into FLTK widgets. Dialog units are converted the
// way the dialog manager does it, from the dialog font's average character
// width and its height, so the layout scales with the font it is drawn in,
// and then by the desktop's scale, so the dialog grows as a whole.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <math.h>
#include <stdlib.h>

#include "platform/linux/ui_dialog.h"
#include "platform/linux/ui_desktop_scale.h"
#include "platform/linux/ui_dialog_widgets.h"
#include "platform/linux/ui_internal.h"
#include "platform/resources.h"


DialogUnits UiDialogFontUnits(void)
{
    static const char sample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    DialogUnits units = {6, 13, DIALOG_FONT_SIZE, UiDesktopScale()};
    fl_font(DIALOG_FONT, DIALOG_FONT_SIZE);
    double width = fl_width(sample);
    int height = fl_height();
    if (width > 0 && height > 0) {
        units.baseX = ((int)(width / 26.0) + 1) / 2;
        units.baseY = height;
    }
    if (units.baseX < 1) units.baseX = 1;
    units.fontSize = (int)lround((int)DIALOG_FONT_SIZE * units.scale);
    return units;
}

// Unscaled first, then scaled: at a whole-number scale every length is
// exactly that many times its unscaled length.
int UiDialogUnitsToPixelsX(const DialogUnits* units, int x)
{
    return (int)lround((x * units->baseX + 2) / 4 * units->scale);
}

int UiDialogUnitsToPixelsY(const DialogUnits* units, int y)
{
    return (int)lround((y * units->baseY + 4) / 8 * units->scale);
}

// Label text is drawn by FLTK with '@' starting a symbol; doubling it shows it as typed.
void UiSetControlLabel(DialogItem* item, const char* text)
{
    item->text = text ? text : "";
    std::string shown;
    for (size_t i = 0; i < item->text.size(); ++i) {
        char c = item->text[i];
        if (c == '\r') continue;  // line breaks come as CR LF
        if (c == '@') shown += '@';
        shown += c;
    }
    item->widget->copy_label(shown.c_str());
}

static void ButtonCallback(Fl_Widget* widget, void* data)
{
    HWND control = (HWND)data;
    UiWindow* record = AsUiWindow(control);
    if (!record || !record->parent || !widget) return;
    WPARAM wParam = (WPARAM)(WORD)record->controlId | ((WPARAM)BN_CLICKED << 16);
    UiPostMessage(record->parent, WM_COMMAND, wParam, (LPARAM)control);
}

static Fl_Widget* MakeButton(const DialogControl* c, int x, int y, int w, int h)
{
    switch (c->style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON:
        return new DefaultPushButton(x, y, w, h);
    case BS_AUTOCHECKBOX: {
        Fl_Check_Button* box = new Fl_Check_Button(x, y, w, h);
        box->down_box(FL_DOWN_BOX);
        return box;
    }
    case BS_GROUPBOX:
        return new GroupBoxFrame(x, y, w, h);
    default:
        return new Fl_Button(x, y, w, h);
    }
}

static Fl_Widget* MakeEdit(int x, int y, int w, int h, int fontSize)
{
    Fl_Input* edit = new Fl_Input(x, y, w, h);
    edit->box(FL_DOWN_BOX);
    edit->textfont(DIALOG_FONT);
    edit->textsize(fontSize);
    edit->when(FL_WHEN_NEVER);
    return edit;
}

// SS_BITMAP controls size themselves to the bitmap (plus the sunken frame),
// the bitmap drawn at the desktop's scale.
static Fl_Widget* MakePicture(const DialogControl* c, int x, int y, int w, int h, double scale)
{
    Fl_Box* picture = new Fl_Box(x, y, w, h);
    picture->box((c->style & SS_SUNKEN) ? FL_THIN_DOWN_BOX : FL_NO_BOX);
    Fl_RGB_Image* image = UiLoadScaledResourceBitmap(atoi(c->text ? c->text : "0"), scale);
    if (image) {
        int frame = (c->style & SS_SUNKEN) ? 2 : 0;
        picture->image(image);
        picture->size(image->w() + frame, image->h() + frame);
    }
    return picture;
}

static Fl_Widget* MakeStatic(const DialogControl* c, int x, int y, int w, int h, double scale)
{
    if ((c->style & SS_TYPEMASK) == SS_BITMAP) return MakePicture(c, x, y, w, h, scale);
    int align = FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_WRAP;
    switch (c->style & SS_TYPEMASK) {
    case SS_CENTER: break;
    case SS_RIGHT: align |= FL_ALIGN_RIGHT; break;
    default: align |= FL_ALIGN_LEFT; break;
    }
    // FLTK draws a left or right aligned label 3 pixels inside its box; a
    // static control draws its text at the edge. Without the widening a label
    // that fills its box ("tesselation:") would touch the control beside it.
    enum { FLTK_LABEL_INSET = 3 };
    if ((align & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT)) && w > 11) {
        x -= FLTK_LABEL_INSET;
        w += 2 * FLTK_LABEL_INSET;
    }
    Fl_Box* label = new Fl_Box(x, y, w, h);
    label->box(FL_NO_BOX);
    label->align((Fl_Align)align);
    return label;
}

static Fl_Widget* MakeControl(const DialogControl* c, int x, int y, int w, int h, const DialogUnits* units)
{
    switch (c->controlClass) {
    case DIALOG_CLASS_BUTTON: return MakeButton(c, x, y, w, h);
    case DIALOG_CLASS_EDIT: return MakeEdit(x, y, w, h, units->fontSize);
    case DIALOG_CLASS_STATIC: return MakeStatic(c, x, y, w, h, units->scale);
    default: return 0;
    }
}

static int AddControl(DialogState* state, const DialogControl* c, const DialogUnits* units)
{
    int x = UiDialogUnitsToPixelsX(units, c->x), y = UiDialogUnitsToPixelsY(units, c->y);
    int w = UiDialogUnitsToPixelsX(units, c->cx), h = UiDialogUnitsToPixelsY(units, c->cy);
    Fl_Widget* widget = MakeControl(c, x, y, w, h, units);
    if (!widget) return 0;
    widget->labelfont(DIALOG_FONT);
    widget->labelsize(units->fontSize);
    if (!(c->style & WS_TABSTOP)) widget->clear_visible_focus();
    HWND handle = UiNewWindow(UI_WINDOW_CONTROL, widget);
    UiWindow* record = AsUiWindow(handle);
    if (!record) return 0;
    record->parent = state->handle;
    record->controlId = c->id;
    record->style = c->style;
    int isPicture = c->controlClass == DIALOG_CLASS_STATIC && (c->style & SS_TYPEMASK) == SS_BITMAP;
    if (isPicture && widget->image()) state->images.push_back((Fl_RGB_Image*)widget->image());
    if (c->controlClass == DIALOG_CLASS_BUTTON && (c->style & BS_TYPEMASK) != BS_GROUPBOX)
        widget->callback(ButtonCallback, handle);
    if (c->controlClass == DIALOG_CLASS_BUTTON && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        state->defaultId = c->id;
    DialogItem item = {c->id, handle, widget, c->controlClass, c->style, std::string()};
    state->items.push_back(item);
    if (!isPicture) UiSetControlLabel(&state->items.back(), c->text);
    if (c->controlClass == DIALOG_CLASS_EDIT) ((Fl_Input*)widget)->value(c->text ? c->text : "");
    return 1;
}

static void CloseBoxCallback(Fl_Widget* widget, void* data)
{
    DialogState* state = (DialogState*)data;
    if (!widget || !state || state->disableCount > 0) return;
    UiPostMessage(state->handle, WM_COMMAND, (WPARAM)IDCANCEL, 0);
}

int UiBuildDialog(const DialogTemplate* t, DialogState* state)
{
    DialogUnits units = UiDialogFontUnits();
    int w = UiDialogUnitsToPixelsX(&units, t->cx), h = UiDialogUnitsToPixelsY(&units, t->cy);
    DialogWindow* window = new DialogWindow(w, h, state);
    state->window = window;
    state->defaultId = IDOK;
    window->copy_label(t->caption ? t->caption : "");
    window->labelfont(DIALOG_FONT);
    window->labelsize(units.fontSize);
    window->callback(CloseBoxCallback, state);
    int ok = 1;
    for (int i = 0; i < t->controlCount && ok; ++i) ok = AddControl(state, &t->controls[i], &units);
    window->end();
    if (ok) UiAlignDialogLabels(state, &units);
    return ok;
}
