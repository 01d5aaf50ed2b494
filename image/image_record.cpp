/*
 * Reorders and edits 32-bit pixel rows in the caller's memory, and fills or empties the record
 * that owns them. A loader hands its buffer over through AdoptPixels and may then note how the
 * rows lie. PlaceRows compares that note with the order wanted and runs just the passes still
 * needed, and the two release functions end the ownership.
 */
#include "image/image_record.h"

#include <stdlib.h>
#include <string.h>

void ReleaseImage(ImageRecord* record)
{
    if (!record) return;
    free(record->pixels);
    if (record->bitmap) DeleteObject(record->bitmap);
    // Zeroing drops both handles with the sizes, so a second release of the same record finds
    // nothing left to free.
    memset(record, 0, sizeof *record);
}

void ReleasePixels(ImageRecord* record)
{
    if (!record) return;
    free(record->pixels);
    // The sizes and the bitmap stay as they were; the null pointer makes a later PlaceRows return
    // at once.
    record->pixels = nullptr;
}

// Swaps two rows through a small buffer on the stack: the flip works in
// place, needs no allocation and so cannot fail for want of memory.
static void SwapRows(unsigned char* a, unsigned char* b, size_t rowBytes)
{
    unsigned char chunk[4096];
    for (size_t done = 0; done < rowBytes; done += sizeof chunk) {
        size_t n = rowBytes - done < sizeof chunk ? rowBytes - done : sizeof chunk;
        memcpy(chunk, a + done, n);
        memcpy(a + done, b + done, n);
        memcpy(b + done, chunk, n);
    }
}

int FlipRows(unsigned char* data, uint32_t rowBytes, uint32_t rowCount)
{
    if (!data || rowBytes == 0 || rowCount == 0) return 0;
    // The zero check above keeps rowCount - 1 from wrapping. An odd middle row stays put: of 5
    // rows, 0 and 4, then 1 and 3 change places.
    for (uint32_t top = 0, bottom = rowCount - 1; top < bottom; ++top, --bottom)
        SwapRows(data + (size_t)top * rowBytes, data + (size_t)bottom * rowBytes, rowBytes);
    return 1;
}

// Pixels move as whole 4-byte units, exchanged from both ends of the row
// towards its middle; bytes after the last whole pixel stay where they are.
int MirrorRows(unsigned char* data, uint32_t rowBytes, uint32_t rowCount)
{
    if (!data || rowBytes == 0 || rowCount == 0) return 0;
    uint32_t n = rowBytes / 4;
    // With no whole pixel in a row, n - 1 below would wrap and put right far outside the data.
    if (n == 0) return 0;
    for (uint32_t r = 0; r < rowCount; ++r) {
        unsigned char* left = data + (size_t)r * rowBytes;
        unsigned char* right = left + 4 * (size_t)(n - 1);
        for (; left < right; left += 4, right -= 4) {
            uint32_t a, b;
            memcpy(&a, left, 4);
            memcpy(&b, right, 4);
            memcpy(left, &b, 4);
            memcpy(right, &a, 4);
        }
    }
    return 1;
}

void PlaceRows(ImageRecord* record, RowPlacement wanted)
{
    if (!record->pixels) return;
    if (record->placement.mirrored != wanted.mirrored)
        MirrorRows(record->pixels, (uint32_t)record->stride, (uint32_t)record->height);
    if (record->placement.flipped != wanted.flipped)
        FlipRows(record->pixels, (uint32_t)record->stride, (uint32_t)record->height);
    record->placement = wanted;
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

void AdoptPixels(ImageRecord* record, unsigned char* pixels, int32_t width, int32_t height)
{
    // Neither placement nor earlier pixels are touched: the record must own no buffer yet, and a
    // loader that turned its rows sets placement itself.
    record->pixels = pixels;
    record->width = width;
    record->height = height;
    record->bitsPerPixel = 32;
    record->stride = width * 4;
    record->byteSize = (uint32_t)width * (uint32_t)height * 4;
}
