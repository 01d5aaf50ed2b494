// WriteBmpFile: a 24-bit bitmap as an uncompressed BMP file, its pixel memory
// stored unchanged after the two headers.
#include "image/bmp_writer.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

#include "platform/atomic_file.h"
#include "platform/byte_order.h"

static const uint32_t kHeadersSize = 14 + 40;
static const int32_t kPixelsPerMetre = 300;

void FillBmpHeaders(uint8_t headers[54], int32_t width, int32_t height, uint32_t imageSize)
{
    memset(headers, 0, 54);
    headers[0] = 'B';
    headers[1] = 'M';
    PutLittleEndian32(headers + 2, kHeadersSize + imageSize);
    PutLittleEndian32(headers + 10, kHeadersSize);
    PutLittleEndian32(headers + 14, 40);
    PutLittleEndian32(headers + 18, (uint32_t)width);
    PutLittleEndian32(headers + 22, (uint32_t)height);
    PutLittleEndian16(headers + 26, 1);
    PutLittleEndian16(headers + 28, 24);
    PutLittleEndian32(headers + 34, imageSize);
    PutLittleEndian32(headers + 38, (uint32_t)kPixelsPerMetre);
    PutLittleEndian32(headers + 42, (uint32_t)kPixelsPerMetre);
}

// The file is laid out for 24 bits; any other bitmap, or one whose rows are
// not the size that layout implies, would be written wrong or read past.
static int ImageSizeOf(const BITMAP* description, uint32_t* imageSize)
{
    if (description->bmBitsPixel != 24 || description->bmWidth <= 0 || description->bmHeight <= 0)
        return 0;
    uint64_t rowSize = (((uint64_t)24 * (uint64_t)description->bmWidth + 31) >> 3) & ~(uint64_t)3;
    if (rowSize != (uint64_t)description->bmWidthBytes) return 0;
    uint64_t total = rowSize * (uint64_t)description->bmHeight;
    if (total > UINT32_MAX - kHeadersSize) return 0;
    *imageSize = (uint32_t)total;
    return 1;
}

int WriteBmpFile(const char* path, HBITMAP bitmap, Failure* failure)
{
    BITMAP description = {};
    uint32_t imageSize = 0;
    if (!path || !*path || !bitmap || !GetObjectA(bitmap, sizeof description, &description) ||
        !description.bmBits || !ImageSizeOf(&description, &imageSize))
        return FailWithSystemError(failure, FailureWrite, EINVAL);
    uint8_t headers[54];
    FillBmpHeaders(headers, description.bmWidth, description.bmHeight, imageSize);
    const FilePart parts[] = {{headers, sizeof headers}, {description.bmBits, imageSize}};
    return WriteWholeFile(path, parts, 2, failure);
}
