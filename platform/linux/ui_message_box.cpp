// MessageBoxA: a modal box with the text, an icon and OK (or Yes and No), in
// the dialogs' font. Its loop dispatches the thread's messages like any modal
// loop, so other windows keep painting.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/linux/ui_desktop_scale.h"
#include "platform/linux/ui_internal.h"
#include "platform/linux/x11_fixed_frame.h"

// Sizes as the dialog manager gives a box in the dialog font: buttons of 50
// by 14 dialog units, margins of about 7; at the desktop's scale where used.
enum { ICON_SIZE = 32, MARGIN = 11, BUTTON_W = 75, BUTTON_H = 23, BUTTON_GAP = 6,
       TEXT_MAX_W = 420, FONT_SIZE = DIALOG_FONT_SIZE };

// The warning sign or the error disc, drawn so no image files are needed.
class BoxIcon : public Fl_Widget {
public:
    BoxIcon(int x, int y, int error) : Fl_Widget(x, y, UiScaled(ICON_SIZE), UiScaled(ICON_SIZE)), isError(error) {}
    void draw() override
    {
        // Drawn for a 32-pixel icon, the lengths scaled with it.
        auto at = [this](int length) { return length * w() / ICON_SIZE; };
        int cx = x() + w() / 2, top = y(), bottom = y() + h() - at(2);
        if (isError) {
            fl_color(fl_rgb_color(200, 30, 30));
            fl_pie(x(), y(), w(), h(), 0, 360);
            fl_color(FL_WHITE);
            fl_line_style(FL_SOLID | FL_CAP_ROUND, at(4));
            fl_line(x() + at(10), y() + at(10), x() + w() - at(10), y() + h() - at(10));
            fl_line(x() + w() - at(10), y() + at(10), x() + at(10), y() + h() - at(10));
        } else {
            fl_color(fl_rgb_color(240, 190, 20));
            fl_polygon(cx, top, x() + w() - 1, bottom, x(), bottom);
            fl_color(FL_BLACK);
            fl_line_style(FL_SOLID | FL_CAP_ROUND, at(3));
            fl_line(cx, top + at(10), cx, bottom - at(10));
            fl_line(cx, bottom - at(5), cx, bottom - at(5));
        }
        fl_line_style(0);
    }

private:
    int isError;
};

// Plain text: no '@' symbols, no '&' shortcuts, as Windows shows it.
class BoxText : public Fl_Widget {
public:
    BoxText(int x, int y, int width, int height, const char* text)
        : Fl_Widget(x, y, width, height), body(text) {}
    void draw() override
    {
        fl_font(DIALOG_FONT, UiScaled(FONT_SIZE));
        fl_color(FL_FOREGROUND_COLOR);
        fl_draw(body, x(), y(), w(), h(), FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP,
                nullptr, 0);
    }

private:
    const char* body;
};

struct BoxAnswer {
    int done;
    int answer;  // IDOK, IDYES or IDNO
};

static void Answer(Fl_Widget* widget, void* data)
{
    BoxAnswer* box = static_cast<BoxAnswer*>(data);
    box->done = 1;
    Fl_Window* window = widget->as_window() ? widget->as_window() : widget->window();
    if (window) window->hide();
}

static void AnswerYes(Fl_Widget* widget, void* data)
{
    static_cast<BoxAnswer*>(data)->answer = IDYES;
    Answer(widget, data);
}

static void AnswerNo(Fl_Widget* widget, void* data)
{
    static_cast<BoxAnswer*>(data)->answer = IDNO;
    Answer(widget, data);
}

// Enter presses the button with the focus, as in a dialog; Tab moves it.
class BoxWindow : public Fl_Window {
public:
    BoxWindow(int width, int height) : Fl_Window(width, height) {}
    int handle(int event) override
    {
        int enter = Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter;
        if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && enter) {
            Fl_Widget* focus = Fl::focus();
            if (focus && focus->window() == this && dynamic_cast<Fl_Button*>(focus)) {
                focus->do_callback();
                return 1;
            }
        }
        return Fl_Window::handle(event);
    }
};

// Copies the text with a line break inside every word too wide for a line
// (long paths have no blanks to wrap at). Null when out of memory.
static char* BreakLongWords(const char* text)
{
    size_t length = strlen(text);
    if (length > (SIZE_MAX - 1) / 2) return nullptr;
    char* out = static_cast<char*>(malloc(2 * length + 1));
    if (!out) return nullptr;
    fl_font(DIALOG_FONT, UiScaled(FONT_SIZE));
    size_t used = 0, wordStart = 0;
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        out[used++] = c;
        if (c == ' ' || c == '\n' || c == '\t') {
            wordStart = used;
        } else if (used - wordStart > 1 && fl_width(out + wordStart, (int)(used - wordStart)) > (double)UiScaled(TEXT_MAX_W)) {
            out[used - 1] = '\n';
            out[used++] = c;
            wordStart = used - 1;
        }
    }
    out[used] = 0;
    return out;
}

static void MeasureText(const char* text, int* width, int* height)
{
    fl_font(DIALOG_FONT, UiScaled(FONT_SIZE));
    int w = 0, h = 0;
    fl_measure(text, w, h, 0);
    if (w > UiScaled(TEXT_MAX_W)) {
        w = UiScaled(TEXT_MAX_W);
        h = 0;
        fl_measure(text, w, h, 0);
    }
    int screenWidth, screenHeight;
    X11ScreenSize(&screenWidth, &screenHeight);
    if (h > screenHeight - 160) h = screenHeight - 160;
    *width = w < 1 ? 1 : w;
    *height = h < UiScaled(FONT_SIZE) ? UiScaled(FONT_SIZE) : h;
}

static void PlaceOver(Fl_Window* box, Fl_Window* owner)
{
    int left, top, width, height;
    if (owner && owner->shown()) {
        left = owner->x(), top = owner->y(), width = owner->w(), height = owner->h();
    } else {
        left = 0, top = 0;
        X11ScreenSize(&width, &height);
    }
    int screenWidth, screenHeight;
    X11ScreenSize(&screenWidth, &screenHeight);
    int x = left + (width - box->w()) / 2, y = top + (height - box->h()) / 2;
    if (x + box->w() > screenWidth) x = screenWidth - box->w();
    if (y + box->h() > screenHeight) y = screenHeight - box->h();
    box->position(x < 0 ? 0 : x, y < 0 ? 0 : y);
}

// Gives the window the keyboard focus, as Windows does for a box and then
// for its owner again. A window manager may not have mapped the window yet
// (it then focuses it itself): the refusal is trapped, not reported.
static void MoveFocusTo(Fl_Window* window)
{
    if (!window || !window->shown() || !window->visible()) return;
    X11BeginErrorTrap();
    XSetInputFocus(fl_display, fl_xid(window), RevertToParent, CurrentTime);
    if (X11EndErrorTrap()) Fl::check();  // take the focus event, so GetFocus knows at once
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!UiOpenDisplay()) return 0;
    char* body = BreakLongWords(text ? text : "");
    if (!body) return 0;
    int textW, textH;
    MeasureText(body, &textW, &textH);
    const int icon = UiScaled(ICON_SIZE), margin = UiScaled(MARGIN), fontSize = UiScaled(FONT_SIZE);
    const int buttonW = UiScaled(BUTTON_W), buttonH = UiScaled(BUTTON_H), buttonGap = UiScaled(BUTTON_GAP);
    int bodyH = textH > icon ? textH : icon;
    int width = margin + icon + margin + textW + margin;
    int buttonsW = (type & MB_TYPEMASK) == MB_YESNO ? 2 * buttonW + buttonGap : buttonW;
    if (width < buttonsW + 2 * margin) width = buttonsW + 2 * margin;
    int height = margin + bodyH + margin + buttonH + margin;

    BoxAnswer answer = {0, IDOK};
    int yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    BoxWindow* box = new BoxWindow(width, height);
    box->copy_label(caption ? caption : "Error");
    new BoxIcon(margin, margin, (type & 0xF0) == MB_ICONERROR);
    new BoxText(2 * margin + icon, margin + (bodyH - textH) / 2, textW, textH, body);
    int buttonY = height - margin - buttonH;
    Fl_Button* first;
    if (yesNo) {
        int left = (width - 2 * buttonW - buttonGap) / 2;
        first = new Fl_Button(left, buttonY, buttonW, buttonH, "Yes");
        first->callback(AnswerYes, &answer);
        Fl_Button* no = new Fl_Button(left + buttonW + buttonGap, buttonY, buttonW, buttonH, "No");
        no->callback(AnswerNo, &answer);
        no->labelfont(DIALOG_FONT);
        no->labelsize(fontSize);
        // Escape and the close box answer No: nothing is replaced unasked.
        box->callback(AnswerNo, &answer);
    } else {
        first = new Fl_Button((width - buttonW) / 2, buttonY, buttonW, buttonH, "OK");
        first->callback(Answer, &answer);
        box->callback(Answer, &answer);  // Escape and the window manager's close
    }
    first->labelfont(DIALOG_FONT);
    first->labelsize(fontSize);
    box->end();
    box->labelfont(DIALOG_FONT);
    box->set_modal();

    Fl_Window* ownerWindow = nullptr;
    UiWindow* ownerRecord = AsUiWindow(UiTopLevelOf(owner));
    if (ownerRecord && ownerRecord->widget) ownerWindow = ownerRecord->widget->as_window();
    PlaceOver(box, ownerWindow);
    box->show();
    X11OfferFixedFrame(box);
    if (ownerWindow && ownerWindow->shown())
        XSetTransientForHint(fl_display, fl_xid(box), fl_xid(ownerWindow));
    first->take_focus();
    MoveFocusTo(box);

    while (!answer.done && UiModalStep()) {
    }
    box->hide();
    MoveFocusTo(ownerWindow);
    Fl::delete_widget(box);
    free(body);  // the text widget is hidden and never draws again
    return answer.done ? answer.answer : 0;
}
