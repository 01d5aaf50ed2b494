// What the BMP loader checks itself before handing a file to the platform's
// image loader, which decodes the whole picture at once: that the file is a
// regular one, and that its header stays within the image size limit.
#pragma once

#include <stddef.h>

#include "platform/failure.h"

// 1 when the header's size is allowed or cannot be read (the platform then
// refuses the file as damaged); 0 with the cause in failure otherwise.
[[nodiscard]] int BmpHeaderSizeAllowed(const unsigned char* bytes, size_t size, Failure* failure);
// 1 when a well-formed header names a compression or depth no loader reads.
[[nodiscard]] int BmpHeaderUnsupported(const unsigned char* bytes, size_t size);
// Reads the start of the file and applies BmpHeaderSizeAllowed: 0 with the
// cause in failure when the file cannot be read, is no regular file or too large.
[[nodiscard]] int CheckBmpFile(const char* path, Failure* failure);
