// Widgets that make FLTK controls behave like the dialog manager's: the
// dialog window with its keyboard interface, the default push button and the
// group box frame.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Widget.H>

struct DialogState;

class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(int w, int h, DialogState* state);
    int handle(int event) override;
    DialogState* state;
};

// Drawn with the heavier frame of the button that Enter activates.
class DefaultPushButton : public Fl_Button {
public:
    DefaultPushButton(int x, int y, int w, int h);
    void draw() override;
};

// An etched frame with its caption cut into the top edge; takes no events.
class GroupBoxFrame : public Fl_Widget {
public:
    GroupBoxFrame(int x, int y, int w, int h);
    void draw() override;
    int handle(int) override { return 0; }
};
