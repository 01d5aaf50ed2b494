/*
 * Holds the layout of the main dialog and the About box as constant tables, so that code can read
 * them instead of parsing a resource script. Each control row gives id, class, text, x, y, width,
 * height and style, with positions and sizes in dialog units, which scale with the dialog's font.
 * The template table ties a control table to its caption, font and size, and the lookup at the end
 * hands out pointers into it.
 */
#include "resources/dialog_templates.h"

// Every control style below builds on this one: a control without WS_VISIBLE would be created but
// not shown. The parentheses keep the flags together wherever the macro is expanded.
#define CHILD (WS_CHILD | WS_VISIBLE)
#define EDIT_STYLE (CHILD | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
#define BUTTON_STYLE (CHILD | BS_PUSHBUTTON | WS_TABSTOP)
#define DEFAULT_BUTTON_STYLE (CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP)
// Group boxes and static texts leave out WS_TABSTOP, so the Tab key passes over them.
#define GROUP_STYLE (CHILD | BS_GROUPBOX)
#define STATIC_STYLE(align) (CHILD | (align))

// The ids are plain numbers and must agree with resource_ids.h. Row order matters too, because
// Windows tabs through controls in the order they are created. In the Bitmaps group a "..."
// button's id is its edit's id less 999: 1003 goes with 4, 1008 with 9. Those rows are 15 units
// apart, from y 110 to 185.
static const DialogControl mainDialogControls[] = {
    {1000, DIALOG_CLASS_BUTTON, "Generate", 200, 10, 50, 14, DEFAULT_BUTTON_STYLE},
    {2, DIALOG_CLASS_BUTTON, "Quit", 200, 30, 50, 14, BUTTON_STYLE},
    {3, DIALOG_CLASS_BUTTON, "Autoload", 200, 50, 50, 14, BUTTON_STYLE},
    {11, DIALOG_CLASS_BUTTON, "About", 200, 70, 50, 14, BUTTON_STYLE},
    {IDC_STATIC, DIALOG_CLASS_BUTTON, "Output Options", 5, 10, 185, 80, GROUP_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "width:", 15, 25, 20, 8, STATIC_STYLE(SS_RIGHT)},
    {1001, DIALOG_CLASS_EDIT, "", 40, 25, 40, 12, EDIT_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "tesselation:", 100, 26, 40, 8, STATIC_STYLE(SS_LEFT)},
    {1010, DIALOG_CLASS_EDIT, "", 140, 25, 40, 12, EDIT_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "height:", 10, 40, 25, 8, STATIC_STYLE(SS_RIGHT)},
    {1002, DIALOG_CLASS_EDIT, "", 40, 40, 40, 12, EDIT_STYLE},
    {1011, DIALOG_CLASS_BUTTON, "Fill corners", 100, 44, 65, 8,
     CHILD | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "Save To:", 15, 60, 35, 8, STATIC_STYLE(SS_LEFT)},
    {1009, DIALOG_CLASS_EDIT, "", 15, 70, 135, 12, EDIT_STYLE},
    {10, DIALOG_CLASS_BUTTON, "...", 160, 70, 20, 14, BUTTON_STYLE},
    {IDC_STATIC, DIALOG_CLASS_BUTTON, "Bitmaps", 5, 95, 245, 115, GROUP_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "Front:", 10, 111, 25, 8, STATIC_STYLE(SS_RIGHT)},
    {1003, DIALOG_CLASS_EDIT, "", 40, 110, 170, 12, EDIT_STYLE},
    {4, DIALOG_CLASS_BUTTON, "...", 220, 110, 20, 14, BUTTON_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "Back:", 10, 126, 25, 8, STATIC_STYLE(SS_RIGHT)},
    {1004, DIALOG_CLASS_EDIT, "", 40, 125, 170, 12, EDIT_STYLE},
    {5, DIALOG_CLASS_BUTTON, "...", 220, 125, 20, 14, BUTTON_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "Left:", 10, 141, 25, 8, STATIC_STYLE(SS_RIGHT)},
    {1005, DIALOG_CLASS_EDIT, "", 40, 140, 170, 12, EDIT_STYLE},
    {6, DIALOG_CLASS_BUTTON, "...", 220, 140, 20, 14, BUTTON_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "Right:", 10, 156, 25, 8, STATIC_STYLE(SS_RIGHT)},
    {1006, DIALOG_CLASS_EDIT, "", 40, 155, 170, 12, EDIT_STYLE},
    {7, DIALOG_CLASS_BUTTON, "...", 220, 155, 20, 14, BUTTON_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "Top:", 20, 171, 15, 8, STATIC_STYLE(SS_RIGHT)},
    {1007, DIALOG_CLASS_EDIT, "", 40, 170, 170, 12, EDIT_STYLE},
    {8, DIALOG_CLASS_BUTTON, "...", 220, 170, 20, 14, BUTTON_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "Bottom:", 10, 186, 25, 8, STATIC_STYLE(SS_RIGHT)},
    {1008, DIALOG_CLASS_EDIT, "", 40, 185, 170, 12, EDIT_STYLE},
    {9, DIALOG_CLASS_BUTTON, "...", 220, 185, 20, 14, BUTTON_STYLE},
};

// The last row is a picture: with SS_BITMAP its text "104" is the resource id of the logo
// (IDB_ABOUT_LOGO), not words to show.
static const DialogControl aboutBoxControls[] = {
    {1, DIALOG_CLASS_BUTTON, "OK", 67, 80, 50, 14, DEFAULT_BUTTON_STYLE},
    {IDC_STATIC, DIALOG_CLASS_BUTTON, "", 5, 5, 175, 65, GROUP_STYLE},
    {IDC_STATIC, DIALOG_CLASS_STATIC,
     "Lumivex Generator\r\nv1.0\r\nby\r\nthe Lumivex developers", 75, 24, 90, 35,
     STATIC_STYLE(SS_CENTER)},
    {IDC_STATIC, DIALOG_CLASS_STATIC, "104", 15, 20, 43, 39,
     STATIC_STYLE(SS_BITMAP | SS_SUNKEN)},
};

#define DIALOG_STYLE (DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU)
// Works only on a real array; given a pointer it would divide the pointer's size instead. Control
// counts taken this way follow the tables when a row is added.
#define COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

static const DialogTemplate dialogTemplates[] = {
    {IDD_MAIN_DIALOG, "Lumivex Generator v1.0 - www.lumivex.example", "MS Sans Serif", 8, 257, 215,
     DIALOG_STYLE, mainDialogControls, COUNT(mainDialogControls)},
    {IDD_ABOUT_BOX, "About", "MS Sans Serif", 8, 186, 101, DIALOG_STYLE, aboutBoxControls,
     COUNT(aboutBoxControls)},
};

// Returns a pointer into the static table, so the caller must not free it; an unknown id gives
// null.
const DialogTemplate* FindDialogTemplate(int id)
{
    for (int i = 0; i < COUNT(dialogTemplates); ++i) {
        if (dialogTemplates[i].id == id) return &dialogTemplates[i];
    }
    return 0;
}
