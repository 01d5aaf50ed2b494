// A texel-at-a-time DXT colour decoder for the tests, written from the block
// rules alone and sharing nothing with the decoder under test.
#pragma once

#include <stdint.h>

struct RefRgb {
    int r, g, b;
    bool operator==(const RefRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Endpoints widen by multiplication by 8, 4, 8: no low bits are filled in.
inline RefRgb RefEndpoint(unsigned v) { return {int(v / 2048) * 8, int((v / 32) % 64) * 4, int(v % 32) * 8}; }

// Colour of texel (x, y) of an image width texels wide whose blocks start at
// blocks; blockBytes is 8 (DXT1) or 16 (DXT3, DXT5: colour in the second half).
inline RefRgb RefDxtTexel(const unsigned char* blocks, uint32_t width, uint32_t blockBytes, uint32_t x, uint32_t y)
{
    uint32_t blocksPerRow = (width + 3) / 4;
    const unsigned char* b = blocks + ((y / 4) * blocksPerRow + x / 4) * blockBytes + (blockBytes - 8);
    unsigned v0 = b[0] + 256u * b[1];
    unsigned v1 = b[2] + 256u * b[3];
    unsigned index = (b[4 + y % 4] >> (2 * (x % 4))) & 3;
    RefRgb c0 = RefEndpoint(v0), c1 = RefEndpoint(v1);
    bool fourColours = v0 > v1;
    switch (index) {
    case 0: return c0;
    case 1: return c1;
    case 2:
        if (fourColours) return {(2 * c0.r + c1.r) / 3, (2 * c0.g + c1.g) / 3, (2 * c0.b + c1.b) / 3};
        return {(c0.r + c1.r) / 2, (c0.g + c1.g) / 2, (c0.b + c1.b) / 2};
    default:
        if (fourColours) return {(c0.r + 2 * c1.r) / 3, (c0.g + 2 * c1.g) / 3, (c0.b + 2 * c1.b) / 3};
        return {0, 255, 255};
    }
}
