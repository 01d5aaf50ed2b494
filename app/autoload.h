// "Autoload": fills all six face paths from one picked file of a set.
#pragma once

#include "platform/win32_api.h"

// 1 when all six face paths were replaced.
int AutoloadFaces(HWND dialog);
// 1 when path names a file that can be opened; 0 for none, a folder or null.
int FileExists(const char* path);
