// The program's resource section as the platform sees it: its dialog
// templates and its images, found by resource id. On Windows the linker puts
// them into the executable and the system finds them there; elsewhere the
// program hands them over at start-up with RegisterResources, and the
// back-end's dialogs, icons and bitmaps look them up here.
#pragma once

#include <stddef.h>

#include "platform/win32_api.h"

#define IDC_STATIC (-1)

enum DialogControlClass { DIALOG_CLASS_BUTTON = 1, DIALOG_CLASS_EDIT, DIALOG_CLASS_STATIC };

// One control of a dialog template, in the order the dialog manager reads
// it (tab order); positions and sizes in dialog units.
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

// A bitmap or one size of an icon: the bytes of a whole BMP file.
struct ResourceImage {
    int id;     // resource id
    int width;  // pixel width, one entry per size of an icon
    const unsigned char* bytes;
    size_t size;
};

struct ResourceSection {
    const DialogTemplate* dialogs;
    int dialogCount;
    const ResourceImage* images;
    int imageCount;
};

// The section stays the caller's and must outlive every lookup; null
// withdraws it.
void RegisterResources(const ResourceSection* section);
// The template of that resource id, or null.
const DialogTemplate* FindDialogTemplate(int id);
// The image of that id and width; width 0 takes the largest. Null when none.
const ResourceImage* FindResourceImage(int id, int width);
// Every image in turn, for callers that want all sizes of an icon.
const ResourceImage* ResourceImageAt(int index);
int ResourceImageCount(void);
