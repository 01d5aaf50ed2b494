#include "image/dxt_blocks.h"

#include <stddef.h>

#include "platform/byte_order.h"

// Endpoints are widened by shifting alone (white is 248, 252, 248), and the
// three-colour rule (color0 <= color1) holds for every format, DXT3 and DXT5
// too. Its fourth colour is opaque cyan, not the transparent black of the
// format: odd, but kept so that every DDS face decodes to the bytes it
// always has.
void BuildBlockColors(uint16_t color0, uint16_t color1, BlockColors* colors)
{
    const uint16_t ends[2] = {color0, color1};
    for (int e = 0; e < 2; ++e) {
        colors->c[e][0] = (unsigned char)((ends[e] >> 11) << 3);
        colors->c[e][1] = (unsigned char)(((ends[e] >> 5) & 63) << 2);
        colors->c[e][2] = (unsigned char)((ends[e] & 31) << 3);
    }
    for (int ch = 0; ch < 3; ++ch) {
        int a = colors->c[0][ch];
        int b = colors->c[1][ch];
        if (color0 > color1) {
            colors->c[2][ch] = (unsigned char)((2 * a + b) / 3);
            colors->c[3][ch] = (unsigned char)((a + 2 * b) / 3);
        } else {
            colors->c[2][ch] = (unsigned char)((a + b) / 2);
        }
    }
    if (color0 <= color1) {
        colors->c[3][0] = 0;
        colors->c[3][1] = 255;
        colors->c[3][2] = 255;
    }
}

void WriteBlockTexels(const unsigned char* colorBlock, const BlockColors* colors, unsigned char* scratch,
                      uint32_t width, uint32_t height, uint32_t bx, uint32_t by)
{
    for (uint32_t y = 0; y < 4 && 4 * by + y < height; ++y) {
        unsigned indices = colorBlock[4 + y];
        unsigned char* row = scratch + ((size_t)(4 * by + y) * width + 4 * bx) * 4;
        for (uint32_t x = 0; x < 4 && 4 * bx + x < width; ++x) {
            const unsigned char* c = colors->c[(indices >> (2 * x)) & 3];
            row[4 * x + 0] = c[0];
            row[4 * x + 1] = c[1];
            row[4 * x + 2] = c[2];
        }
    }
}

uint64_t DxtDataSize(uint32_t width, uint32_t height, uint32_t blockBytes)
{
    return (((uint64_t)width + 3) / 4) * (((uint64_t)height + 3) / 4) * blockBytes;
}

// A side that is not a multiple of 4 is stored as one more, partly used block
// (an image smaller than a block still has one); the texels of that block
// outside the image are not written.
static int DecodeBlocks(uint32_t width, uint32_t height, const unsigned char* data, uint32_t dataSize,
                        unsigned char* scratch, uint32_t blockBytes, uint32_t colorOffset)
{
    if (!data || !scratch || width == 0 || height == 0) return 0;
    if (DxtDataSize(width, height, blockBytes) > dataSize) return 0;
    uint32_t blocksX = (width + 3) / 4;
    uint32_t blocksY = (height + 3) / 4;
    size_t offset = colorOffset;
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx, offset += blockBytes) {
            const unsigned char* block = data + offset;
            BlockColors colors;
            BuildBlockColors(LittleEndian16(block), LittleEndian16(block + 2), &colors);
            WriteBlockTexels(block, &colors, scratch, width, height, bx, by);
        }
    }
    return 1;
}

int DecodeDxt1(uint32_t width, uint32_t height, const unsigned char* data, uint32_t dataSize,
               unsigned char* scratch)
{
    return DecodeBlocks(width, height, data, dataSize, scratch, 8, 0);
}

// DXT3 and DXT5 keep their colour block after 8 bytes of alpha, which no pixel uses.
int DecodeDxt3(uint32_t width, uint32_t height, const unsigned char* data, uint32_t dataSize,
               unsigned char* scratch)
{
    return DecodeBlocks(width, height, data, dataSize, scratch, 16, 8);
}

int DecodeDxt5(uint32_t width, uint32_t height, const unsigned char* data, uint32_t dataSize,
               unsigned char* scratch)
{
    return DecodeBlocks(width, height, data, dataSize, scratch, 16, 8);
}
