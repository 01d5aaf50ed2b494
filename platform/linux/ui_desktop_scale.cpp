/*
 * Derives one scale factor for the program's windows from three environment variables and the X
 * server's Xft.dpi, and applies it to pixel lengths. The factor is kept from the first call made
 * with the display open. Earlier calls work it out afresh without Xft.dpi, so their result can
 * differ from later ones.
 */
#include "platform/linux/ui_desktop_scale.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xresource.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "platform/linux/desktop_scale_rule.h"

// Xft.dpi from the server's resource database (what xrdb loaded), or null.
static const char* XftDpi(char* buffer, size_t size)
{
    if (!fl_display) return nullptr;
    const char* resources = XResourceManagerString(fl_display);
    if (!resources) return nullptr;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return nullptr;
    char* type = nullptr;
    XrmValue value = {0, nullptr};
    const char* found = nullptr;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr && value.size > 0) {
        // A value of 32 bytes or more is cut to 31, leaving room for the null.
        size_t length = value.size < size ? value.size : size - 1;
        memcpy(buffer, value.addr, length);
        buffer[length] = 0;
        found = buffer;
    }
    XrmDestroyDatabase(database);
    return found;
}

double UiDesktopScale(void)
{
    static double scale;
    if (scale > 0) return scale;
    char dpi[32];
    double found = DesktopScaleFromSettings(getenv("FLTK_SCALING_FACTOR"), getenv("GDK_SCALE"),
                                            getenv("GDK_DPI_SCALE"), XftDpi(dpi, sizeof dpi));
    if (fl_display) scale = found;  // before the display opens only the environment is known
    return found;
}

int UiScaled(int pixels)
{
    return (int)lround(pixels * UiDesktopScale());
}
