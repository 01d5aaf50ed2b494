#pragma once

#include "platform/win32_api.h"

HBITMAP CaptureFrame(void);
HBITMAP CreateBlankDib(int32_t width, int32_t height);
int WriteBmpFile(const char* path, HBITMAP bitmap);
