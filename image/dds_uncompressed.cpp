#include "image/dds_uncompressed.h"

#include <stddef.h>
#include <string.h>

#include "platform/byte_order.h"

uint32_t CountBits(uint32_t mask)
{
    uint32_t count = 0;
    for (; mask; mask &= mask - 1) ++count;
    return count;
}

static uint32_t LayoutBytes(DdsLayout layout)
{
    switch (layout) {
    case DdsLayout8888: return 4;
    case DdsLayout888: return 3;
    case DdsLayout1555:
    case DdsLayout4444:
    case DdsLayout565: return 2;
    default: return 0;
    }
}

// Only the number of set bits in each mask counts, never their positions.
static DdsLayout LayoutFromCounts(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    if (a == 8 && r == 8 && g == 8 && b == 8) return DdsLayout8888;
    if (a == 1 && r == 5 && g == 5 && b == 5) return DdsLayout1555;
    if (a == 4 && r == 4 && g == 4 && b == 4) return DdsLayout4444;
    if (a == 0 && r == 8 && g == 8 && b == 8) return DdsLayout888;
    if (a == 0 && r == 5 && g == 6 && b == 5) return DdsLayout565;
    return DdsLayoutNone;
}

DdsLayout PickDdsLayout(const DdsHeader& h)
{
    DdsLayout layout =
        LayoutFromCounts(CountBits(h.alphaMask), CountBits(h.redMask), CountBits(h.greenMask), CountBits(h.blueMask));
    // A 32-bit file with no alpha mask is the 8-8-8 layout in 4-byte pixels;
    // a bit count below the layout's own size cannot hold its pixels.
    if (h.bitCount / 8 < LayoutBytes(layout)) return DdsLayoutNone;
    return layout;
}

uint32_t DdsPixelStep(const DdsHeader& header) { return header.bitCount / 8; }

// The expansions truncate: 5 bits scale by 255 / 31, 6 bits by 255 / 63.
// The layout is a template argument so that each row loop is built for one.
template <DdsLayout Layout>
inline void DecodePixel(const unsigned char* p, unsigned char* texel)
{
    unsigned v = LittleEndian16(p);
    unsigned char rgb[3];
    switch (Layout) {
    case DdsLayout8888:
    case DdsLayout888:
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
        break;
    case DdsLayout1555:
        rgb[0] = (unsigned char)(((v >> 10) & 31) * 255 / 31);
        rgb[1] = (unsigned char)(((v >> 5) & 31) * 255 / 31);
        rgb[2] = (unsigned char)((v & 31) * 255 / 31);
        break;
    case DdsLayout4444:
        rgb[0] = (unsigned char)(((v >> 8) & 15) * 17);
        rgb[1] = (unsigned char)(((v >> 4) & 15) * 17);
        rgb[2] = (unsigned char)((v & 15) * 17);
        break;
    default:  // DdsLayout565
        rgb[0] = (unsigned char)(((v >> 11) & 31) * 255 / 31);
        rgb[1] = (unsigned char)(((v >> 5) & 63) * 255 / 63);
        rgb[2] = (unsigned char)((v & 31) * 255 / 31);
        break;
    }
    memcpy(texel, rgb, 3);
}

// Rows that data holds whole go through a loop without a bound per pixel;
// the first row that runs short is decoded up to its last whole pixel.
template <DdsLayout Layout>
void DecodeRows(const DdsHeader& header, const unsigned char* data, uint32_t dataSize, uint64_t rowBytes,
                unsigned char* texel)
{
    const uint64_t step = DdsPixelStep(header);
    for (uint64_t y = 0; y < header.height; ++y) {
        uint64_t offset = y * rowBytes;
        const unsigned char* p = data + offset;
        if (offset + step * header.width <= dataSize) {
            for (uint32_t x = 0; x < header.width; ++x, p += step, texel += 4) DecodePixel<Layout>(p, texel);
            continue;
        }
        for (uint32_t x = 0; x < header.width; ++x, offset += step, p += step, texel += 4) {
            if (offset + step > dataSize) return;
            DecodePixel<Layout>(p, texel);
        }
    }
}

int DecodeUncompressed(const DdsHeader& header, const unsigned char* data, uint32_t dataSize, uint64_t rowBytes,
                       unsigned char* scratch)
{
    switch (PickDdsLayout(header)) {
    case DdsLayout8888: DecodeRows<DdsLayout8888>(header, data, dataSize, rowBytes, scratch); return 1;
    case DdsLayout888: DecodeRows<DdsLayout888>(header, data, dataSize, rowBytes, scratch); return 1;
    case DdsLayout1555: DecodeRows<DdsLayout1555>(header, data, dataSize, rowBytes, scratch); return 1;
    case DdsLayout4444: DecodeRows<DdsLayout4444>(header, data, dataSize, rowBytes, scratch); return 1;
    case DdsLayout565: DecodeRows<DdsLayout565>(header, data, dataSize, rowBytes, scratch); return 1;
    default: return 0;
    }
}
