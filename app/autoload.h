// "Autoload": fills all six face paths from one picked file of a set.
#pragma once

#include "platform/win32_api.h"

// 1 when all six face paths were replaced.
[[nodiscard]] int AutoloadFaces(HWND dialog);
