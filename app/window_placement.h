// Where the program's windows go on the display.
#pragma once

#include "platform/win32_api.h"

// Centres window over the other window, kept on the display; 0 for a null window.
[[nodiscard]] int CenterWindow(HWND window, HWND over);
// The display's size in pixels from window's DC (the screen's for null);
// 0 x 0 when the DC cannot be had.
void GetDisplaySize(HWND window, int* width, int* height);
