// The output file: a 24-bit bitmap written as an uncompressed BMP file.
#pragma once

#include <stdint.h>

#include "platform/failure.h"
#include "platform/win32_api.h"

// 1 when the whole file is in place; 0 with any earlier file at path
// untouched and the cause in failure (FailureWrite: the system's errno, or
// EINVAL for a bitmap that is no 24-bit picture).
[[nodiscard]] int WriteBmpFile(const char* path, HBITMAP bitmap, Failure* failure);

// The two headers of a 24-bit bottom-up BMP file whose pixel data (imageSize
// bytes) follows them, for writers that lay the whole file out themselves.
void FillBmpHeaders(uint8_t headers[54], int32_t width, int32_t height, uint32_t imageSize);
