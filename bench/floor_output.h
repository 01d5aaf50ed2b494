// The output step the floors share with lumivex-cli's CPU path: one buffer
// holding the whole BMP file (headers by our BMP writer), every row filled
// as a renderer fills it, written through the atomic writer with its fsync.
// The rows are written, not left to calloc's untouched zero pages: pages
// never touched would be faulted in inside write() instead, one per 4 KiB,
// and the floor would cost what no real generation can skip.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "image/bmp_writer.h"
#include "platform/atomic_file.h"

inline int WriteFloorBmp(const char* path, int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return 0;
    size_t row = (3 * (size_t)width + 3) & ~(size_t)3, image = row * (size_t)height;
    unsigned char* file = static_cast<unsigned char*>(malloc(54 + image));
    if (!file) return 0;
    FillBmpHeaders(file, width, height, (uint32_t)image);
    for (int32_t y = 0; y < height; ++y) memset(file + 54 + row * (size_t)y, (unsigned char)y, row);
    const FilePart part = {file, 54 + image};
    int written = WriteWholeFile(path, &part, 1, nullptr);
    free(file);
    return written;
}
