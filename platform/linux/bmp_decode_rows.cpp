// The pixel half of the BMP decoder: every depth and compression into 24-bit
// bottom-up rows. ReadBmpInfo has already bounded every read made here.
#include <stdlib.h>
#include <string.h>

#include "platform/byte_order.h"
#include "platform/linux/bmp_decode.h"
#include "platform/win32_api.h"

namespace {

// A bit field of a 16- or 32-bit pixel widened to 8 bits by repeating its
// bits, so that a full field gives 255 (as the GDI converts 5-5-5 pixels).
struct Channel {
    uint32_t mask;
    int shift;
    int width;
};

Channel MakeChannel(uint32_t mask)
{
    Channel c = {mask, 0, 0};
    if (!mask) return c;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    for (uint32_t rest = mask >> c.shift; rest; rest >>= 1) ++c.width;
    return c;
}

inline uint8_t Expand(const Channel& c, uint32_t pixel)
{
    if (!c.width) return 0;
    uint32_t value = (pixel & c.mask) >> c.shift;
    int width = c.width;
    if (width > 8) {
        value >>= width - 8;
        width = 8;
    }
    uint32_t top = value << (8 - width);
    uint32_t result = 0;
    for (int filled = 0; filled < 8; filled += width) result |= top >> filled;
    return (uint8_t)result;
}

uint8_t* OutputRow(const BmpInfo& info, uint8_t* rows, uint32_t fileRow)
{
    uint32_t row = info.topDown ? (uint32_t)info.height - 1 - fileRow : fileRow;
    return rows + (size_t)row * info.rowBytes;
}

void DecodeIndexedRow(const BmpInfo& info, const uint8_t* source, uint8_t* out)
{
    const uint32_t bits = info.bitCount, mask = (1u << bits) - 1;
    for (uint32_t x = 0; x < (uint32_t)info.width; ++x, out += 3) {
        uint64_t bit = (uint64_t)x * bits;
        uint32_t index = (source[bit / 8] >> (8 - bits - bit % 8)) & mask;
        memcpy(out, info.palette[index], 3);
    }
}

void DecodeMaskedRow(const BmpInfo& info, const Channel* channels, const uint8_t* source, uint8_t* out)
{
    const int wide = info.bitCount == 32;
    for (uint32_t x = 0; x < (uint32_t)info.width; ++x, out += 3) {
        uint32_t pixel = wide ? LittleEndian32(source + 4 * (size_t)x) : LittleEndian16(source + 2 * (size_t)x);
        out[0] = Expand(channels[2], pixel);
        out[1] = Expand(channels[1], pixel);
        out[2] = Expand(channels[0], pixel);
    }
}

int DecodeUncompressed(const BmpInfo& info, const uint8_t* data, uint8_t* rows)
{
    const size_t sourceRow = ((size_t)info.width * info.bitCount + 31) / 32 * 4;
    const Channel channels[3] = {MakeChannel(info.masks[0]), MakeChannel(info.masks[1]), MakeChannel(info.masks[2])};
    for (uint32_t r = 0; r < (uint32_t)info.height; ++r) {
        const uint8_t* source = data + (size_t)r * sourceRow;
        uint8_t* out = OutputRow(info, rows, r);
        if (info.bitCount <= 8)
            DecodeIndexedRow(info, source, out);
        else if (info.bitCount == 24)
            memcpy(out, source, (size_t)info.width * 3);
        else
            DecodeMaskedRow(info, channels, source, out);
        memset(out + (size_t)info.width * 3, 0, info.rowBytes - (size_t)info.width * 3);
    }
    return 1;
}

// Run-length state: x may rest at the width (later pixels of the row are
// dropped), and y counts rows from the bottom.
struct RlePen {
    const BmpInfo* info;
    uint8_t* rows;
    uint32_t x;
    uint32_t y;
};

inline void Put(RlePen* pen, uint32_t index)
{
    if (pen->x < (uint32_t)pen->info->width) {
        memcpy(pen->rows + (size_t)pen->y * pen->info->rowBytes + 3 * (size_t)pen->x, pen->info->palette[index], 3);
        ++pen->x;
    }
}

// Absolute mode: count pixels follow, padded to a 16-bit boundary.
int Literal(RlePen* pen, const uint8_t* s, size_t n, size_t* p, uint32_t count, int four)
{
    size_t bytes = four ? (count + 1) / 2 : count;
    if (bytes > n - *p) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b = s[*p + (four ? i / 2 : i)];
        Put(pen, four ? (i & 1 ? b & 15 : b >> 4) : b);
    }
    *p += bytes + (bytes & 1);
    return 1;
}

// Pixels that no code reaches (skipped by a delta, an end of line or the end
// of the bitmap) keep palette entry 0, as in a fresh 8-bit DIB section.
int DecodeRunLength(const BmpInfo& info, const uint8_t* s, size_t n, uint8_t* rows)
{
    const int four = info.compression == BI_RLE4;
    for (uint32_t i = 0; i < info.imageBytes; i += info.rowBytes) {
        for (uint32_t x = 0; x < (uint32_t)info.width; ++x) memcpy(rows + i + 3 * (size_t)x, info.palette[0], 3);
        memset(rows + i + 3 * (size_t)info.width, 0, info.rowBytes - 3 * (size_t)info.width);
    }
    RlePen pen = {&info, rows, 0, 0};
    size_t p = 0;
    while (pen.y < (uint32_t)info.height && p < n) {  // data ending between codes ends the bitmap
        if (n - p < 2) return 0;
        uint32_t count = s[p], value = s[p + 1];
        p += 2;
        if (count) {
            for (uint32_t i = 0; i < count && pen.x < (uint32_t)info.width; ++i)
                Put(&pen, four ? (i & 1 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            pen.x = 0;
            ++pen.y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (n - p < 2) return 0;
            pen.x = pen.x + s[p] < (uint32_t)info.width ? pen.x + s[p] : (uint32_t)info.width;
            pen.y += s[p + 1];
            p += 2;
        } else if (!Literal(&pen, s, n, &p, value, four)) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int DecodeBmpRows(const uint8_t* bytes, size_t size, const BmpInfo& info, uint8_t* rows)
{
    if (!bytes || !rows || info.dataOffset > size || info.dataSize > size - info.dataOffset) return 0;
    const uint8_t* data = bytes + info.dataOffset;
    if (info.compression == BI_RLE8 || info.compression == BI_RLE4)
        return DecodeRunLength(info, data, info.dataSize, rows);
    return DecodeUncompressed(info, data, rows);
}

int DecodeBmp(const uint8_t* bytes, size_t size, BmpInfo* info, uint8_t** rows)
{
    if (!rows) return 0;
    *rows = nullptr;
    if (!ReadBmpInfo(bytes, size, info)) return 0;
    uint8_t* buffer = static_cast<uint8_t*>(malloc(info->imageBytes));
    if (!buffer) return 0;
    if (!DecodeBmpRows(bytes, size, *info, buffer)) {
        free(buffer);
        return 0;
    }
    *rows = buffer;
    return 1;
}
