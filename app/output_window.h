// The desktop program's output window: the preview that shows the sphere map
// at the output size and lives until the user closes it.
#pragma once

#include <stdint.h>

#include "platform/win32_api.h"

extern int32_t appActive;  // 1 while this program is the active one: the preview polls; 0: it waits

[[nodiscard]] int RegisterOutputWindowClass(void);
[[nodiscard]] int CreateOutputWindow(HWND owner);
LRESULT CALLBACK OutputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CheckDisplayDepth(UINT bits);
void FitWindowToOutput(void);
void UpdateWindowTitle(void);
void RequestOutputWindowClose(void);
