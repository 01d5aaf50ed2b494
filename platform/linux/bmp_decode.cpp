/*
 * Turns the headers and palette of a BMP held in memory into a checked BmpInfo for the pixel
 * decoder. ReadBmpInfo settles the header size first, copies the raw fields into 64-bit or
 * unsigned form, then refuses unsupported shapes. Masks, palette and sizes follow in that order,
 * each step using what the earlier ones proved: the palette step fixes dataOffset, and the size
 * step subtracts it from the file size. Nothing is allocated, and a 0 can leave the BmpInfo partly
 * filled.
 */
#include "platform/linux/bmp_decode.h"

#include <stdlib.h>
#include <string.h>

#include "platform/byte_order.h"
#include "platform/win32_api.h"

namespace {

enum { kFileHeaderSize = 14, kCoreHeaderSize = 12, kInfoHeaderSize = 40 };

int KnownHeaderSize(uint32_t headerSize)
{
    return headerSize == kCoreHeaderSize || headerSize == kInfoHeaderSize || headerSize == 52 ||
           headerSize == 56 || headerSize == 108 || headerSize == 124;
}

// Width and height are 64-bit so that a height of -2147483648 can be negated without overflow
// before ReadBmpInfo range-checks it.
struct RawHeader {
    uint32_t headerSize;
    int64_t width;
    int64_t height;
    uint32_t planes;
    uint32_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    uint32_t coloursUsed;
};

// The fields common to the core header and the later ones; the caller has
// checked that the whole header lies in the file.
void ReadRawHeader(const uint8_t* b, uint32_t headerSize, RawHeader* h)
{
    *h = RawHeader{};
    h->headerSize = headerSize;
    const size_t at = kFileHeaderSize;
    if (headerSize == kCoreHeaderSize) {
        // The core header's sizes are unsigned 16-bit, so such a file never counts as top-down.
        h->width = LittleEndian16(b + at + 4);
        h->height = LittleEndian16(b + at + 6);
        h->planes = LittleEndian16(b + at + 8);
        h->bitCount = LittleEndian16(b + at + 10);
        h->compression = BI_RGB;
        return;
    }
    h->width = (int32_t)LittleEndian32(b + at + 4);
    h->height = (int32_t)LittleEndian32(b + at + 8);
    h->planes = LittleEndian16(b + at + 12);
    h->bitCount = LittleEndian16(b + at + 14);
    h->compression = LittleEndian32(b + at + 16);
    h->sizeImage = LittleEndian32(b + at + 20);
    h->coloursUsed = LittleEndian32(b + at + 32);
}

// What Windows' own loader takes; embedded JPEG and PNG and other depths are refused.
int FormatSupported(const RawHeader& h, int topDown)
{
    switch (h.compression) {
    case BI_RGB:
        if (h.headerSize == kCoreHeaderSize)
            return h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 24;
        return h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 || h.bitCount == 24 ||
               h.bitCount == 32;
    case BI_RLE8: return h.bitCount == 8 && !topDown && h.headerSize != kCoreHeaderSize;
    case BI_RLE4: return h.bitCount == 4 && !topDown && h.headerSize != kCoreHeaderSize;
    case BI_BITFIELDS: return (h.bitCount == 16 || h.bitCount == 32) && h.headerSize != kCoreHeaderSize;
    default: return 0;
    }
}

// Channel masks of 16- and 32-bit pixels. Bit fields follow a 40-byte header
// and sit inside the longer ones, at the same offset either way.
int ReadMasks(const uint8_t* b, size_t size, const RawHeader& h, BmpInfo* info)
{
    if (h.compression == BI_BITFIELDS) {
        const size_t at = kFileHeaderSize + kInfoHeaderSize;
        // The masks can lie past a 40-byte header, beyond what ReadBmpInfo has checked, so their
        // 12 bytes need a check of their own.
        if (size < at + 12) return 0;
        for (int i = 0; i < 3; ++i) info->masks[i] = LittleEndian32(b + at + 4 * (size_t)i);
    } else if (h.bitCount == 16) {
        // Without bit fields, 16-bit pixels are 5-5-5 with the top bit unused.
        info->masks[0] = 0x7C00;
        info->masks[1] = 0x03E0;
        info->masks[2] = 0x001F;
    } else if (h.bitCount == 32) {
        info->masks[0] = 0xFF0000;
        info->masks[1] = 0x00FF00;
        info->masks[2] = 0x0000FF;
    }
    return 1;
}

// A palette never reaches into the pixel data, and never holds more than the
// depth can index; entries it lacks stay black.
int ReadPalette(const uint8_t* b, size_t size, const RawHeader& h, uint32_t offBits, BmpInfo* info)
{
    size_t start = kFileHeaderSize + h.headerSize;
    if (h.headerSize == kInfoHeaderSize && h.compression == BI_BITFIELDS) start += 12;
    size_t entrySize = h.headerSize == kCoreHeaderSize ? 3 : 4;
    uint64_t count = 0;
    if (h.bitCount <= 8) {
        // A count of 0, or one above the depth's limit, means the full palette: 16 entries for 4
        // bits. This also keeps the copy below within the 256 entries of info->palette.
        uint64_t most = (uint64_t)1 << h.bitCount;
        count = h.coloursUsed && h.coloursUsed < most ? h.coloursUsed : most;
        // With start 54, 4-byte entries and pixels at 86, a 16-colour palette would end at 118, so
        // only (86 - 54) / 4 = 8 entries are read.
        if (offBits > start && start + count * entrySize > offBits) count = (offBits - start) / entrySize;
    }
    if (start + count * entrySize > size) return 0;
    // The fourth byte of the longer entries is not a colour and is dropped.
    for (uint64_t i = 0; i < count; ++i) memcpy(info->palette[i], b + start + i * entrySize, 3);
    info->paletteCount = (uint32_t)count;
    info->dataOffset = offBits ? offBits : start + count * entrySize;
    return info->dataOffset <= size;
}

// Output and input sizes, all checked in 64 bits before anything is allocated.
int SizeImage(size_t size, const RawHeader& h, BmpInfo* info)
{
    // Width 5 gives 15 bytes, rounded up to 16.
    uint64_t rowBytes = ((uint64_t)3 * info->width + 3) & ~(uint64_t)3;
    uint64_t imageBytes = rowBytes * (uint64_t)info->height;
    if (imageBytes > UINT32_MAX) return 0;
    info->rowBytes = (uint32_t)rowBytes;
    info->imageBytes = (uint32_t)imageBytes;
    // Cannot wrap: ReadPalette has already refused a dataOffset beyond size.
    size_t available = size - info->dataOffset;
    if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
        if (h.sizeImage > available) return 0;
        // Run-length data has no size that follows from the dimensions, so a declared size of 0
        // lets the decoder read to the end of the file.
        info->dataSize = h.sizeImage ? h.sizeImage : available;
        return 1;
    }
    // File rows are whole 32-bit words: 33 pixels of 1 bit take (33 + 31) / 32 = 2 words, 8 bytes.
    uint64_t sourceRow = ((uint64_t)info->width * h.bitCount + 31) / 32 * 4;
    uint64_t needed = sourceRow * (uint64_t)info->height;
    if (needed > available) return 0;
    info->dataSize = (size_t)needed;
    return 1;
}

}  // namespace

int ReadBmpInfo(const uint8_t* bytes, size_t size, BmpInfo* info)
{
    // The 4 bytes past the file header hold the header size, which must be readable before the
    // full length can be checked.
    if (!bytes || !info || size < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
    *info = BmpInfo{};
    uint32_t offBits = LittleEndian32(bytes + 10);
    uint32_t headerSize = LittleEndian32(bytes + kFileHeaderSize);
    if (!KnownHeaderSize(headerSize) || size < kFileHeaderSize + (size_t)headerSize) return 0;
    RawHeader h;
    ReadRawHeader(bytes, headerSize, &h);
    int topDown = h.height < 0;
    int64_t height = topDown ? -h.height : h.height;
    if (h.planes != 1 || h.width < 1 || height < 1 || height > INT32_MAX) return 0;
    if (!FormatSupported(h, topDown)) return 0;
    info->width = (int32_t)h.width;
    info->height = (int32_t)height;
    info->topDown = topDown;
    info->bitCount = h.bitCount;
    info->compression = h.compression;
    // The order matters: SizeImage relies on the dataOffset that ReadPalette sets and bounds.
    return ReadMasks(bytes, size, h, info) && ReadPalette(bytes, size, h, offBits, info) &&
           SizeImage(size, h, info);
}
