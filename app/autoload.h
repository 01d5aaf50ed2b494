// "Autoload": fills all six face paths from one picked file of a set.
#pragma once

#include "platform/win32_api.h"

// 1 when all six face paths were replaced.
[[nodiscard]] int AutoloadFaces(HWND dialog);
// What Autoload does once a file is chosen: the set named by autoloadDir and
// autoloadName, with its messages; 1 when all six face paths were replaced.
[[nodiscard]] int LoadNamedFaceSet(HWND dialog);
