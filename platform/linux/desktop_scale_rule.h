// The rule that turns the desktop's settings into the factor by which the
// program's own windows are drawn larger; no display needed.
#pragma once

// FLTK_SCALING_FACTOR when set, else GDK_SCALE (a whole number) x
// GDK_DPI_SCALE x Xft.dpi / 96, as GTK sizes its text; each null or empty
// when unset, an unreadable one counts as unset. At least 1 (less would make
// the dialog's text unreadable), at most 8; fractions are kept.
double DesktopScaleFromSettings(const char* fltkScaling, const char* gdkScale, const char* gdkDpiScale,
                                const char* xftDpi);
