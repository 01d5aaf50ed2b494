// How much larger the desktop wants the program's own windows drawn: the
// dialogs, their fonts and the message boxes. FLTK 1.3 does not scale, so the
// back-end multiplies its pixel sizes itself. The output window is not scaled:
// its client area is the picture, one pixel per output pixel.
#pragma once

// The factor, at least 1 (fractional factors such as 1.5 are kept), read once
// the display is open: FLTK_SCALING_FACTOR when set, else the product of
// GDK_SCALE, GDK_DPI_SCALE and Xft.dpi / 96, as GTK sizes its text.
double UiDesktopScale(void);
// A length in unscaled pixels at the desktop's scale, rounded to the nearest pixel.
int UiScaled(int pixels);
// The factor from those settings (null or empty when unset); for tests.
double UiScaleFromSettings(const char* fltkScaling, const char* gdkScale, const char* gdkDpiScale,
                           const char* xftDpi);
