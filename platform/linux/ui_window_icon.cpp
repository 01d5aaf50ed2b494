// Window icons from the program's embedded icon resources: every size of the
// icon's id up to 128 pixels, each a 24-bit BMP or a 32-bit one with alpha,
// goes to the window manager. Larger sizes are for the desktop's icon theme.
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <stdlib.h>

#include "platform/linux/ui_internal.h"

#include "platform/resources.h"

enum { MAX_ICON_SIZE = 128, MAX_ICON_PICTURES = 8 };

struct UiIcon {
    uint32_t kind;
    int resourceId;
    int count;
    Fl_RGB_Image* pictures[MAX_ICON_PICTURES];
};
static const uint32_t UI_ICON_KIND = 0x4C564349u;  // "ICVL"

// The program's own icon: the first one it loads, as the first icon in a
// Windows program's file is the program's. Every window without an icon of
// its own (dialogs, message boxes) shows it, so the window manager and the
// task bar tie them all to the program.
static const UiIcon* programIcon;

static void CollectPictures(UiIcon* icon)
{
    for (int i = 0; i < ResourceImageCount() && icon->count < MAX_ICON_PICTURES; i++) {
        const ResourceImage* image = ResourceImageAt(i);
        if (!image || image->id != icon->resourceId) continue;
        Fl_RGB_Image* picture = UiPictureOfBmp(image->bytes, image->size, MAX_ICON_SIZE);
        if (picture) icon->pictures[icon->count++] = picture;
    }
}

// An icon without pictures (no such resource) still loads, as the stock
// icons do: the window then shows the window manager's default.
HICON LoadIconA(HINSTANCE instance, LPCSTR iconName)
{
    (void)instance;
    if (!iconName || !IS_INTRESOURCE(iconName)) return nullptr;
    UiIcon* icon = static_cast<UiIcon*>(calloc(1, sizeof(UiIcon)));
    if (!icon) return nullptr;
    icon->kind = UI_ICON_KIND;
    icon->resourceId = LOWORD(iconName);
    CollectPictures(icon);
    if (!programIcon && icon->count > 0) {
        programIcon = icon;
        Fl_Window::default_icons(const_cast<const Fl_RGB_Image**>(icon->pictures), icon->count);
    }
    return reinterpret_cast<HICON>(icon);
}

void UiApplyIcon(Fl_Window* window, HICON handle)
{
    UiIcon* icon = reinterpret_cast<UiIcon*>(handle);
    if (!window || !icon || icon->kind != UI_ICON_KIND || icon->count == 0) return;
    window->icons(const_cast<const Fl_RGB_Image**>(icon->pictures), icon->count);
}

int UiProgramIcon(Fl_RGB_Image* const** pictures)
{
    if (!programIcon) return 0;
    *pictures = programIcon->pictures;
    return programIcon->count;
}
