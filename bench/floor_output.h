// The output step the floors share with lumivex-cli's CPU path: one buffer
// holding the whole BMP file (headers by our BMP writer, rows zero), written
// through the atomic writer with its fsync.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include "image/bmp_writer.h"
#include "platform/atomic_file.h"

inline int WriteFloorBmp(const char* path, int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return 0;
    size_t row = (3 * (size_t)width + 3) & ~(size_t)3, image = row * (size_t)height;
    unsigned char* file = static_cast<unsigned char*>(calloc(54 + image, 1));
    if (!file) return 0;
    FillBmpHeaders(file, width, height, (uint32_t)image);
    const FilePart part = {file, 54 + image};
    int written = WriteWholeFile(path, &part, 1, nullptr);
    free(file);
    return written;
}
