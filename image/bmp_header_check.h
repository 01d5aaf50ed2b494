// What the BMP loader checks itself before handing a file to the platform's
// image loader, which decodes the whole picture at once: that the file is a
// regular one, and that its header stays within the image size limit.
#pragma once

#include <stddef.h>

// 1 when the header's size is allowed or cannot be read (the platform then
// refuses the file as damaged); 0 with the cause recorded otherwise.
int BmpHeaderSizeAllowed(const unsigned char* bytes, size_t size);
// 1 when a well-formed header names a compression or depth no loader reads.
int BmpHeaderUnsupported(const unsigned char* bytes, size_t size);
// Reads the start of the file and applies BmpHeaderSizeAllowed: 0 with the
// cause recorded when the file cannot be read, is no regular file or too large.
int CheckBmpFile(const char* path);
