// The program's dialog templates as data: what a resource script would hold,
// in the order the dialog manager reads it (tab order), positions and sizes
// in dialog units.
#pragma once

#include "platform/win32_api.h"

#define IDC_STATIC (-1)

enum DialogResourceId {
    IDD_MAIN_DIALOG = 101,
    IDD_ABOUT_BOX = 102,
    IDI_OUTPUT_ICON = 103,
    IDB_ABOUT_LOGO = 104,
};

enum DialogControlClass { DIALOG_CLASS_BUTTON = 1, DIALOG_CLASS_EDIT, DIALOG_CLASS_STATIC };

struct DialogControl {
    int id;            // IDC_STATIC for controls nobody addresses
    int controlClass;  // DialogControlClass
    const char* text;  // caption; for SS_BITMAP the bitmap resource id in decimal
    int x, y, cx, cy;
    DWORD style;       // the BS_, ES_, SS_ and WS_ bits of the control
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontName;
    int pointSize;
    int cx, cy;
    DWORD style;
    const DialogControl* controls;
    int controlCount;
};

// The template of that resource id, or null.
const DialogTemplate* FindDialogTemplate(int id);
