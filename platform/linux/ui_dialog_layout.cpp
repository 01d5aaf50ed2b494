// Where a dialog's text labels are drawn. The template places a label by the
// box of the dialog font it was designed in; drawn in another font, the text
// sits higher than the text of the field beside it and may reach the frame
// of its group. Each single-line label beside an edit is moved so both texts
// share one baseline, and a right-aligned label that would reach its group's
// frame moves right into the gap before its field.
#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include "platform/linux/ui_dialog.h"
#include "platform/resources.h"

static int IsTextLabel(const DialogItem& item)
{
    if (item.controlClass != DIALOG_CLASS_STATIC) return 0;
    DWORD type = item.style & SS_TYPEMASK;
    return (type == SS_LEFT || type == SS_RIGHT) && item.text.find('\n') == std::string::npos;
}

static int IsGroupBox(const DialogItem& item)
{
    return item.controlClass == DIALOG_CLASS_BUTTON && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// The nearest edit to the label's right whose rows overlap the label's.
static const DialogItem* FieldBeside(const DialogState* state, const Fl_Widget* label)
{
    const DialogItem* best = nullptr;
    for (const DialogItem& item : state->items) {
        if (item.controlClass != DIALOG_CLASS_EDIT) continue;
        const Fl_Widget* edit = item.widget;
        int overlaps = edit->y() < label->y() + label->h() && label->y() < edit->y() + edit->h();
        if (!overlaps || edit->x() < label->x() + label->w() / 2) continue;
        if (!best || edit->x() < best->widget->x()) best = &item;
    }
    return best;
}

// The group box whose frame surrounds the label's box.
static const Fl_Widget* FrameAround(const DialogState* state, const Fl_Widget* label)
{
    for (const DialogItem& item : state->items) {
        if (!IsGroupBox(item)) continue;
        const Fl_Widget* frame = item.widget;
        if (frame->x() <= label->x() + label->w() && label->x() < frame->x() + frame->w() &&
            frame->y() <= label->y() && label->y() < frame->y() + frame->h())
            return frame;
    }
    return nullptr;
}

// An edit draws its one line centred in its box's inside (Fl_Input_), a
// label its first line at the top of its box (fl_draw): the label's top for
// the same baseline, given that both use one font.
static int TopForBaseline(const Fl_Input* edit)
{
    fl_font(edit->textfont(), edit->textsize());
    Fl_Boxtype box = edit->box();
    int innerHeight = edit->h() - Fl::box_dh(box);
    return edit->y() + Fl::box_dy(box) + (innerHeight - fl_height()) / 2;
}

// FLTK draws a left or right aligned label this far inside its box.
enum { LABEL_INSET = 3 };

static void ClearOfFrame(const DialogState* state, Fl_Widget* label, const Fl_Widget* field,
                         const DialogUnits* units)
{
    const Fl_Widget* frame = FrameAround(state, label);
    if (!frame) return;
    fl_font(label->labelfont(), label->labelsize());
    int textWidth = (int)(fl_width(label->label()) + 0.999);
    int textRight = label->x() + label->w() - LABEL_INSET;
    // Two dialog units clear of the frame's inner edge and of the field.
    int frameInner = frame->x() + Fl::box_dx(FL_ENGRAVED_FRAME) + UiDialogUnitsToPixelsX(units, 2);
    int fieldLeft = field ? field->x() - UiDialogUnitsToPixelsX(units, 2) : textRight;
    int needed = frameInner - (textRight - textWidth);
    int room = fieldLeft - textRight;
    int shift = needed < room ? needed : room;
    if (shift > 0) label->position(label->x() + shift, label->y());
}

void UiAlignDialogLabels(DialogState* state, const DialogUnits* units)
{
    for (DialogItem& item : state->items) {
        if (!IsTextLabel(item)) continue;
        Fl_Widget* label = item.widget;
        const DialogItem* field = FieldBeside(state, label);
        if (field) {
            const Fl_Input* edit = static_cast<const Fl_Input*>(field->widget);
            if (edit->textfont() == label->labelfont() && edit->textsize() == label->labelsize())
                label->position(label->x(), TopForBaseline(edit));
        }
        if ((item.style & SS_TYPEMASK) == SS_RIGHT) ClearOfFrame(state, label, field ? field->widget : nullptr, units);
    }
}
