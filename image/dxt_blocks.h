// S3 block decoding (DXT1, DXT3, DXT5) into a scratch image of 4-byte texels
// (R, G, B and a fourth byte the decoders never write).
#pragma once

#include <stdint.h>

// The four colours of one colour block, each R, G, B.
struct BlockColors {
    unsigned char c[4][3];
};

void BuildBlockColors(uint16_t color0, uint16_t color1, BlockColors* colors);
// Writes the texels of block (bx, by) that lie inside the width x height image.
void WriteBlockTexels(const unsigned char* colorBlock, const BlockColors* colors, unsigned char* scratch,
                      uint32_t width, uint32_t height, uint32_t bx, uint32_t by);
// Bytes of block data a width x height image needs: one block per started 4 x 4 tile.
[[nodiscard]] uint64_t DxtDataSize(uint32_t width, uint32_t height, uint32_t blockBytes);

// 1 when every block was decoded; 0 (nothing written) when a side is 0 or
// dataSize is short of the blocks the image needs.
[[nodiscard]] int DecodeDxt1(uint32_t width, uint32_t height, const unsigned char* data, uint32_t dataSize,
                             unsigned char* scratch);
[[nodiscard]] int DecodeDxt3(uint32_t width, uint32_t height, const unsigned char* data, uint32_t dataSize,
                             unsigned char* scratch);
[[nodiscard]] int DecodeDxt5(uint32_t width, uint32_t height, const unsigned char* data, uint32_t dataSize,
                             unsigned char* scratch);
