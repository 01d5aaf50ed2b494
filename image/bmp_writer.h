// The output file: a 24-bit bitmap written as an uncompressed BMP file.
#pragma once

#include "platform/win32_api.h"

// 1 when the whole file is in place; 0 with any earlier file at path untouched.
int WriteBmpFile(const char* path, HBITMAP bitmap);
