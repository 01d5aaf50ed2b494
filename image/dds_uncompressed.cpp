#include "image/dds_uncompressed.h"

#include <stddef.h>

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
static void DecodePixel(DdsLayout layout, const unsigned char* p, unsigned char* texel)
{
    unsigned v = p[0] | (p[1] << 8);
    switch (layout) {
    case DdsLayout8888:
    case DdsLayout888:
        texel[0] = p[2];
        texel[1] = p[1];
        texel[2] = p[0];
        break;
    case DdsLayout1555:
        texel[0] = (unsigned char)(((v >> 10) & 31) * 255 / 31);
        texel[1] = (unsigned char)(((v >> 5) & 31) * 255 / 31);
        texel[2] = (unsigned char)((v & 31) * 255 / 31);
        break;
    case DdsLayout4444:
        texel[0] = (unsigned char)(((v >> 8) & 15) * 17);
        texel[1] = (unsigned char)(((v >> 4) & 15) * 17);
        texel[2] = (unsigned char)((v & 15) * 17);
        break;
    case DdsLayout565:
        texel[0] = (unsigned char)(((v >> 11) & 31) * 255 / 31);
        texel[1] = (unsigned char)(((v >> 5) & 63) * 255 / 63);
        texel[2] = (unsigned char)((v & 31) * 255 / 31);
        break;
    default: break;
    }
}

int DecodeUncompressed(const DdsHeader& header, const unsigned char* data, uint32_t dataSize, uint64_t rowBytes,
                       unsigned char* scratch)
{
    DdsLayout layout = PickDdsLayout(header);
    if (layout == DdsLayoutNone) return 0;
    uint64_t step = DdsPixelStep(header);
    unsigned char* texel = scratch;
    for (uint64_t y = 0; y < header.height; ++y) {
        uint64_t offset = y * rowBytes;
        for (uint32_t x = 0; x < header.width; ++x, offset += step, texel += 4) {
            if (offset + step > dataSize) return 1;
            DecodePixel(layout, data + offset, texel);
        }
    }
    return 1;
}
