// The description of a 24-bit, bottom-up, uncompressed device-independent
// bitmap: the one kind of bitmap this program makes, whether a loaded BMP
// face or a captured frame.
#pragma once

#include <stdint.h>

#include "platform/win32_api.h"

inline BITMAPINFO Dib24Info(int32_t width, int32_t height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
