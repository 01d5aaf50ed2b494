#include "platform/linux/desktop_scale_rule.h"

#include <gtest/gtest.h>

TEST(DesktopScale, FromTheDesktopsSettings)
{
    struct Case { const char *fltk, *gdk, *gdkDpi, *xftDpi; double scale; };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 1},
        {nullptr, "2", nullptr, nullptr, 2},
        {nullptr, nullptr, nullptr, "192", 2},
        {nullptr, nullptr, nullptr, "144", 1.5},
        {nullptr, "2", "0.5", "192", 2},      // a desktop that scales GTK's windows, not its text twice
        {nullptr, "2", nullptr, "144", 3},    // both apply, as to GTK's text
        {"1.25", "2", nullptr, "192", 1.25},  // FLTK's own setting first
        {nullptr, "2.7", nullptr, nullptr, 2},  // GDK_SCALE is a whole number
        {nullptr, nullptr, nullptr, "72", 1},   // never smaller than the toolkit's size
        {"", "abc", "-1", "dpi", 1},            // unreadable settings count as unset
        {"0", nullptr, nullptr, "96", 1},
        {"40", nullptr, nullptr, nullptr, 8},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DesktopScaleFromSettings(c.fltk, c.gdk, c.gdkDpi, c.xftDpi), c.scale)
            << (c.fltk ? c.fltk : "-") << " " << (c.gdk ? c.gdk : "-") << " " << (c.gdkDpi ? c.gdkDpi : "-")
            << " " << (c.xftDpi ? c.xftDpi : "-");
    }
}
