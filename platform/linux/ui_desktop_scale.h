// How much larger the desktop wants the program's own windows drawn: the
// dialogs, their fonts and the message boxes. FLTK 1.3 does not scale, so the
// back-end multiplies its pixel sizes itself. The output window is not scaled:
// its client area is the picture, one pixel per output pixel.
#pragma once

// The factor of desktop_scale_rule.h from the environment and the server's
// Xft.dpi, read once the display is open.
double UiDesktopScale(void);
// A length in unscaled pixels at the desktop's scale, rounded to the nearest pixel.
int UiScaled(int pixels);
