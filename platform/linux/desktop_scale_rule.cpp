/*
 * Multiplies the desktop's scale settings into one window factor, unless the first setting gives
 * it outright, and clamps the result to 1 to 8.
 */
#include "platform/linux/desktop_scale_rule.h"

#include <math.h>
#include <stdlib.h>

static const double maxScale = 8;

// A positive number, or 0 for an unset or unreadable setting.
static double PositiveNumber(const char* text)
{
    if (!text || !text[0]) return 0;
    char* end = nullptr;
    double value = strtod(text, &end);
    // The negated test also refuses NaN. Text after the number is ignored, so "2x" reads as 2.
    if (end == text || !(value > 0) || value > 1000) return 0;
    return value;
}

double DesktopScaleFromSettings(const char* fltkScaling, const char* gdkScale, const char* gdkDpiScale,
                                const char* xftDpi)
{
    double scale = PositiveNumber(fltkScaling);
    if (scale == 0) {
        double window = PositiveNumber(gdkScale), text = PositiveNumber(gdkDpiScale);
        double dpi = PositiveNumber(xftDpi);
        // A window scale of 2 at 144 dpi gives 2 x 1 x 1.5 = 3.
        scale = (window >= 1 ? floor(window) : 1) * (text ? text : 1) * (dpi ? dpi / 96.0 : 1);
    }
    if (scale < 1) scale = 1;
    if (scale > maxScale) scale = maxScale;
    return scale;
}
