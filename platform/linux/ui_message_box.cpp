// MessageBoxA: a modal box with the text, an icon and OK. Its loop dispatches
// the thread's messages like any modal loop, so other windows keep painting.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/linux/ui_internal.h"

enum { ICON_SIZE = 32, MARGIN = 16, BUTTON_W = 88, BUTTON_H = 26, TEXT_MAX_W = 520, FONT_SIZE = 14 };

// The warning sign or the error disc, drawn so no image files are needed.
class BoxIcon : public Fl_Widget {
public:
    BoxIcon(int x, int y, int error) : Fl_Widget(x, y, ICON_SIZE, ICON_SIZE), isError(error) {}
    void draw() override
    {
        int cx = x() + w() / 2, top = y(), bottom = y() + h() - 2;
        if (isError) {
            fl_color(fl_rgb_color(200, 30, 30));
            fl_pie(x(), y(), w(), h(), 0, 360);
            fl_color(FL_WHITE);
            fl_line_style(FL_SOLID | FL_CAP_ROUND, 4);
            fl_line(x() + 10, y() + 10, x() + w() - 10, y() + h() - 10);
            fl_line(x() + w() - 10, y() + 10, x() + 10, y() + h() - 10);
        } else {
            fl_color(fl_rgb_color(240, 190, 20));
            fl_polygon(cx, top, x() + w() - 1, bottom, x(), bottom);
            fl_color(FL_BLACK);
            fl_line_style(FL_SOLID | FL_CAP_ROUND, 3);
            fl_line(cx, top + 10, cx, bottom - 10);
            fl_line(cx, bottom - 5, cx, bottom - 5);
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
        fl_font(FL_HELVETICA, FONT_SIZE);
        fl_color(FL_FOREGROUND_COLOR);
        fl_draw(body, x(), y(), w(), h(), FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP,
                nullptr, 0);
    }

private:
    const char* body;
};

static void Dismiss(Fl_Widget* widget, void* done)
{
    *static_cast<int*>(done) = 1;
    Fl_Window* box = widget->as_window() ? widget->as_window() : widget->window();
    if (box) box->hide();
}

// Copies the text with a line break inside every word too wide for a line
// (long paths have no blanks to wrap at). Null when out of memory.
static char* BreakLongWords(const char* text)
{
    size_t length = strlen(text);
    if (length > (SIZE_MAX - 1) / 2) return nullptr;
    char* out = static_cast<char*>(malloc(2 * length + 1));
    if (!out) return nullptr;
    fl_font(FL_HELVETICA, FONT_SIZE);
    size_t used = 0, wordStart = 0;
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        out[used++] = c;
        if (c == ' ' || c == '\n' || c == '\t') {
            wordStart = used;
        } else if (used - wordStart > 1 && fl_width(out + wordStart, (int)(used - wordStart)) > (double)TEXT_MAX_W) {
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
    fl_font(FL_HELVETICA, FONT_SIZE);
    int w = 0, h = 0;
    fl_measure(text, w, h, 0);
    if (w > (double)TEXT_MAX_W) {
        w = TEXT_MAX_W;
        h = 0;
        fl_measure(text, w, h, 0);
    }
    int screenWidth, screenHeight;
    X11ScreenSize(&screenWidth, &screenHeight);
    if (h > screenHeight - 160) h = screenHeight - 160;
    *width = w < 1 ? 1 : w;
    *height = h < FONT_SIZE ? FONT_SIZE : h;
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
    int bodyH = textH > ICON_SIZE ? textH : ICON_SIZE;
    int width = MARGIN + ICON_SIZE + MARGIN + textW + MARGIN;
    if (width < BUTTON_W + 2 * MARGIN) width = BUTTON_W + 2 * MARGIN;
    int height = MARGIN + bodyH + MARGIN + BUTTON_H + MARGIN;

    int done = 0;
    Fl_Window* box = new Fl_Window(width, height);
    box->copy_label(caption ? caption : "Error");
    new BoxIcon(MARGIN, MARGIN, (type & 0xF0) == MB_ICONERROR);
    new BoxText(2 * MARGIN + ICON_SIZE, MARGIN + (bodyH - textH) / 2, textW, textH, body);
    Fl_Button* ok = new Fl_Button((width - BUTTON_W) / 2, height - MARGIN - BUTTON_H, BUTTON_W,
                                  BUTTON_H, "OK");
    ok->shortcut(FL_Enter);
    ok->callback(Dismiss, &done);
    box->end();
    box->callback(Dismiss, &done);  // Escape and the window manager's close
    box->set_modal();

    Fl_Window* ownerWindow = nullptr;
    UiWindow* ownerRecord = AsUiWindow(UiTopLevelOf(owner));
    if (ownerRecord && ownerRecord->widget) ownerWindow = ownerRecord->widget->as_window();
    PlaceOver(box, ownerWindow);
    box->show();
    if (ownerWindow && ownerWindow->shown())
        XSetTransientForHint(fl_display, fl_xid(box), fl_xid(ownerWindow));
    ok->take_focus();
    MoveFocusTo(box);

    while (!done && UiModalStep()) {
    }
    box->hide();
    MoveFocusTo(ownerWindow);
    Fl::delete_widget(box);
    free(body);  // the text widget is hidden and never draws again
    return done ? IDOK : 0;
}
