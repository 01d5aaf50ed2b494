// Sphere maps as 24-bit RGB PNG files, encoded by libspng and written
// through the atomic file writer.
#pragma once

#include <stdint.h>

#include "platform/failure.h"
#include "platform/win32_api.h"

// Writes height rows of width B, G, R triples, rowBytes apart, bottom row
// first (the layout of a 24-bit DIB), as a PNG file at path. 1 on success;
// 0 with the old file at path untouched and the cause in failure
// (FailureWrite: the system's errno, ENOMEM when encoding ran out of memory,
// EINVAL for arguments that describe no picture; FailureCodecUnavailable in
// a build without the encoder).
[[nodiscard]] int WritePngFile(const char* path, const unsigned char* bottomUpBgr, int32_t width, int32_t height,
                               uint32_t rowBytes, Failure* failure);

// The same for a 24-bit bottom-up bitmap, the capture's result.
[[nodiscard]] int WritePngBitmap(const char* path, HBITMAP bitmap, Failure* failure);
