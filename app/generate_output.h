// The Generate driver: loads the faces, makes sure the output window exists,
// writes the file and, on the first generation, runs the preview loop.
#pragma once

#include "platform/win32_api.h"

// 1 when the faces loaded and the window exists (a write failure is reported
// to the user and still counts, since the preview goes on); 0 otherwise.
[[nodiscard]] int GenerateOutput(HWND parent);
