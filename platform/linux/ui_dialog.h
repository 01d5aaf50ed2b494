// Internal interface of the dialog files: the state a dialog built from a
// template keeps beside its UiWindow record (in `extra`), and its controls.
#pragma once

#include <string>
#include <vector>

#include "platform/linux/ui_windows.h"

class Fl_Window;
class Fl_RGB_Image;
struct DialogTemplate;
struct DialogControl;

struct DialogItem {
    int id;
    HWND handle;
    Fl_Widget* widget;
    int controlClass;  // DialogControlClass
    DWORD style;
    std::string text;  // caption as the caller gave it (labels show it escaped)
};

enum { DIALOG_STATE_TAG = 0x474C4444 };  // "DDLG"

struct DialogState {
    uint32_t tag;
    HWND handle;
    HWND owner;
    Fl_Window* window;
    std::vector<DialogItem> items;
    int defaultId;     // the BS_DEFPUSHBUTTON control, IDOK when there is none
    int disableCount;  // modal children running over this dialog
    int running;       // shown, with its owner disabled, until FinishDialog
    std::vector<Fl_RGB_Image*> images;  // pictures shown by controls, freed with the dialog
};

// Metrics of the dialog font: pixels per 4 horizontal and 8 vertical dialog
// units at the toolkit's own size, the desktop's scale over them, and the
// font size at that scale.
struct DialogUnits {
    int baseX;
    int baseY;
    int fontSize;
    double scale;
};

// The state of a live dialog made here; null for any other handle.
DialogState* UiDialogState(HWND dialog);
DialogItem* UiDialogItem(HWND dialog, int id);
DialogItem* UiDialogItemOfWidget(DialogState* state, const Fl_Widget* widget);

DialogUnits UiDialogFontUnits(void);
int UiDialogUnitsToPixelsX(const DialogUnits* units, int x);
int UiDialogUnitsToPixelsY(const DialogUnits* units, int y);

// Places the static labels beside their fields once every control is built
// (ui_dialog_layout.cpp).
void UiAlignDialogLabels(DialogState* state, const DialogUnits* units);

// Builds the window and every control of the template, unshown; 0 on failure.
int UiBuildDialog(const DialogTemplate* dialogTemplate, DialogState* state);
// Shows the text of a static or button label as written (no toolkit markup).
void UiSetControlLabel(DialogItem* item, const char* text);

// A disabled dialog ignores the mouse, the keyboard and its close box; calls nest.
void UiEnableDialog(HWND dialog, int enable);
// Gives the keyboard focus to the window (and so its focused control).
void UiFocusWindow(Fl_Window* window);
// The image of embedded bitmap `id` as an FLTK image, its smallest size
// scaled by `scale`, or null.
Fl_RGB_Image* UiLoadScaledResourceBitmap(int id, double scale);

// A Windows filter list ("Desc\0*.a;*.b\0...\0\0") in the chooser's form
// ("Desc\t*.{a,b}\n..."), with the number of entries.
std::string UiPickerFilter(const char* list, int* entries);
