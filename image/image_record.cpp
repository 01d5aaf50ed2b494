#include "image/image_record.h"

#include <stdlib.h>
#include <string.h>

void ReleaseImage(ImageRecord* record)
{
    if (!record) return;
    free(record->pixels);
    if (record->bitmap) DeleteObject(record->bitmap);
    memset(record, 0, sizeof *record);
}

void ReleasePixels(ImageRecord* record)
{
    if (!record) return;
    free(record->pixels);
    record->pixels = nullptr;
}

// Works from a copy of the whole image, so a failed allocation leaves the
// caller's rows exactly as they were.
static unsigned char* CopyImage(const unsigned char* data, uint32_t rowBytes, uint32_t rowCount)
{
    if ((uint64_t)rowBytes * rowCount > SIZE_MAX) return nullptr;
    size_t total = (size_t)rowBytes * rowCount;
    unsigned char* copy = static_cast<unsigned char*>(malloc(total));
    if (copy) memcpy(copy, data, total);
    return copy;
}

int FlipRows(unsigned char* data, uint32_t rowBytes, uint32_t rowCount)
{
    if (!data || rowBytes == 0 || rowCount == 0) return 0;
    unsigned char* copy = CopyImage(data, rowBytes, rowCount);
    if (!copy) return 0;
    for (uint32_t i = 0; i < rowCount; ++i)
        memcpy(data + (size_t)(rowCount - 1 - i) * rowBytes, copy + (size_t)i * rowBytes, rowBytes);
    free(copy);
    return 1;
}

int MirrorRows(unsigned char* data, uint32_t rowBytes, uint32_t rowCount)
{
    if (!data || rowBytes == 0 || rowCount == 0) return 0;
    uint32_t n = rowBytes / 4;
    if (n == 0) return 0;
    unsigned char* copy = CopyImage(data, rowBytes, rowCount);
    if (!copy) return 0;
    for (uint32_t r = 0; r < rowCount; ++r) {
        unsigned char* row = data + (size_t)r * rowBytes;
        const unsigned char* source = copy + (size_t)r * rowBytes;
        for (uint32_t j = 0; j < n; ++j) memcpy(row + 4 * (size_t)j, source + 4 * (size_t)(n - 1 - j), 4);
    }
    free(copy);
    return 1;
}

void ClearBorderAlpha(int32_t width, int32_t height, unsigned char* pixels)
{
    if (!pixels || width < 1 || height < 1) return;
    size_t rowBytes = (size_t)width * 4;
    for (int32_t x = 0; x < width; ++x) {
        pixels[4 * (size_t)x + 3] = 0;
        pixels[(size_t)(height - 1) * rowBytes + 4 * (size_t)x + 3] = 0;
    }
    for (int32_t y = 0; y < height; ++y) {
        pixels[(size_t)y * rowBytes + 3] = 0;
        pixels[(size_t)y * rowBytes + rowBytes - 4 + 3] = 0;
    }
}
