/*
 * Tests the DXT block code from the inside out: the palette made from two endpoints, then the
 * texels of one block, then whole images. Palettes are compared with literal colours, whole images
 * with RefDxtTexel, which reads the same raw blocks. The block and image tests fill their output
 * with 0xAA beforehand, so that a write to a fourth byte or outside the requested texels shows.
 * The last test holds DXT3 and DXT5 to the palette rule of DXT1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/dxt_blocks.h"
#include "tests/unit/dxt_reference.h"

namespace {

RefRgb Colour(const BlockColors& colors, int i) { return {colors.c[i][0], colors.c[i][1], colors.c[i][2]}; }

// Two 5-6-5 endpoints and the palette they must give, in index order.
struct ColourCase {
    const char* why;
    uint16_t color0, color1;
    RefRgb c[4];
};

TEST(BuildBlockColors, WidensByShiftAndPicksTheBlockModeByEndpointOrder)
{
    const RefRgb cyan = {0, 255, 255};
    // When color0 is the larger 16-bit number, c2 and c3 lie one and two thirds of the way to c1:
    // from 248 to 0 that is 2 * 248 / 3 = 165 and 248 / 3 = 82. Otherwise c2 is the average, 124,
    // and c3 is cyan.
    const ColourCase cases[] = {
        {"four colours, red to black", 0xF800, 0x0000, {{248, 0, 0}, {0, 0, 0}, {165, 0, 0}, {82, 0, 0}}},
        {"three colours when swapped", 0x0000, 0xF800, {{0, 0, 0}, {248, 0, 0}, {124, 0, 0}, cyan}},
        {"equal endpoints are three colours", 0x1234, 0x1234, {{16, 68, 160}, {16, 68, 160}, {16, 68, 160}, cyan}},
        {"white widens to 248, 252, 248", 0xFFFF, 0x0000, {{248, 252, 248}, {0, 0, 0}, {165, 168, 165}, {82, 84, 82}}},
        {"green alone, 6 bits", 0x07E0, 0x0020, {{0, 252, 0}, {0, 4, 0}, {0, 169, 0}, {0, 86, 0}}},
        {"interpolation truncates per channel", 0x0821, 0x0000, {{8, 4, 8}, {0, 0, 0}, {5, 2, 5}, {2, 1, 2}}},
    };
    for (const ColourCase& t : cases) {
        BlockColors colors;
        BuildBlockColors(t.color0, t.color1, &colors);
        for (int i = 0; i < 4; ++i) {
            RefRgb got = Colour(colors, i);
            EXPECT_TRUE(got == t.c[i]) << t.why << ": c" << i << " is " << got.r << "," << got.g << "," << got.b;
        }
    }
}

TEST(WriteBlockTexels, TakesTwoBitsPerTexelFromTheLowEndOfEachRowByte)
{
    // color0 red, color1 blue: four colours; row bytes 0xE4 = c0 c1 c2 c3 from the left.
    const unsigned char block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x00, 0xFF};
    BlockColors colors;
    // The palette is handed over along with the block, so it has to be built from the same
    // endpoints. 0xF800 is above 0x001F, which gives four distinct colours, so a wrong index
    // shows.
    BuildBlockColors(0xF800, 0x001F, &colors);
    std::vector<unsigned char> scratch(8 * 4 * 4, 0xAA);
    // The 8x4 image is two blocks wide; this writes block column 1 of row 0, which covers x from 4
    // to 7.
    WriteBlockTexels(block, &colors, scratch.data(), 8, 4, 1, 0);
    // 0x1B is 00 01 10 11 from its high end, so reading from the low end gives 3, 2, 1, 0 for the
    // second row.
    const int expected[4][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {0, 0, 0, 0}, {3, 3, 3, 3}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const unsigned char* t = &scratch[(y * 8 + x) * 4];
            if (x < 4) {  // block (0, 0) was not asked for
                EXPECT_EQ(t[0], 0xAA);
                continue;
            }
            RefRgb want = Colour(colors, expected[y][x - 4]);
            EXPECT_TRUE((RefRgb{t[0], t[1], t[2]}) == want) << x << "," << y;
            EXPECT_EQ(t[3], 0xAA) << "the fourth byte is never written";
        }
    }
}

// Blocks with varied endpoints (both orders) and indices, so every index of
// both block modes appears.
std::vector<unsigned char> VariedBlocks(size_t count, uint32_t blockBytes)
{
    std::vector<unsigned char> data(count * blockBytes);
    uint32_t seed = 12345;
    for (unsigned char& b : data) {
        // The fixed seed gives the same blocks on each run, and unsigned arithmetic wraps without
        // overflow.
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after a few steps, so a higher byte is taken.
        b = (unsigned char)(seed >> 16);
    }
    return data;
}

using Decoder = int (*)(uint32_t, uint32_t, const unsigned char*, uint32_t, unsigned char*);

// One decoder call; result is 1 for a decoded image and 0 for a refused one.
struct DecodeCase {
    const char* name;
    Decoder decode;
    uint32_t blockBytes;
    uint32_t width, height;
    uint32_t dataSize;  // bytes offered to the decoder
    int result;
};

TEST(DecodeDxt, DecodesEveryBlockOrRefusesWithoutWriting)
{
    // The bytes needed are blocks across times blocks down times block size, with partial blocks
    // counted whole: 5x5 in DXT1 takes 2 * 2 * 8 = 32, so 31 is refused, and 7x9 in DXT5 takes 2 *
    // 3 * 16 = 96.
    const DecodeCase cases[] = {
        {"DXT1 4x4 is one block", DecodeDxt1, 8, 4, 4, 8, 1},
        {"DXT1 8x4 reads 16 bytes", DecodeDxt1, 8, 8, 4, 16, 1},
        {"DXT1 8x4 short by one byte", DecodeDxt1, 8, 8, 4, 15, 0},
        {"DXT1 2 wide is one block", DecodeDxt1, 8, 2, 4, 8, 1},
        {"DXT1 2 high is one block", DecodeDxt1, 8, 4, 2, 8, 1},
        {"DXT1 1x1 is one block", DecodeDxt1, 8, 1, 1, 8, 1},
        {"DXT1 1x1 short by one byte", DecodeDxt1, 8, 1, 1, 7, 0},
        {"DXT1 0 wide is refused", DecodeDxt1, 8, 0, 4, 64, 0},
        {"DXT1 5x5 stores 2x2 blocks", DecodeDxt1, 8, 5, 5, 32, 1},
        {"DXT1 5x5 with only 1 block of data", DecodeDxt1, 8, 5, 5, 31, 0},
        {"DXT1 10x6", DecodeDxt1, 8, 10, 6, 48, 1},
        {"DXT3 8x8 reads 64 bytes", DecodeDxt3, 16, 8, 8, 64, 1},
        {"DXT3 3x8 is two blocks", DecodeDxt3, 16, 3, 8, 32, 1},
        {"DXT3 0 high is refused", DecodeDxt3, 16, 8, 0, 64, 0},
        {"DXT5 8x8 reads 64 bytes", DecodeDxt5, 16, 8, 8, 64, 1},
        {"DXT5 8x8 short by one byte", DecodeDxt5, 16, 8, 8, 63, 0},
        {"DXT5 7x9", DecodeDxt5, 16, 7, 9, 96, 1},
        {"DXT5 extra data is ignored", DecodeDxt5, 16, 4, 4, 100, 1},
    };
    for (const DecodeCase& t : cases) {
        // The added block keeps the buffer at least as long as dataSize when the division
        // truncates: 15 / 8 + 1 gives 2 blocks, 16 bytes.
        std::vector<unsigned char> data = VariedBlocks(t.dataSize / t.blockBytes + 1, t.blockBytes);
        const size_t guard = 64;
        std::vector<unsigned char> scratch(t.width * t.height * 4 + guard, 0xAA);
        ASSERT_EQ(t.decode(t.width, t.height, data.data(), t.dataSize, scratch.data()), t.result) << t.name;
        for (uint32_t y = 0; y < t.height; ++y) {
            for (uint32_t x = 0; x < t.width; ++x) {
                const unsigned char* texel = &scratch[(y * t.width + x) * 4];
                if (t.result) {
                    RefRgb want = RefDxtTexel(data.data(), t.width, t.blockBytes, x, y);
                    ASSERT_TRUE((RefRgb{texel[0], texel[1], texel[2]}) == want) << t.name << " at " << x << "," << y;
                } else {
                    ASSERT_EQ(texel[0], 0xAA) << t.name << ": a refused image is left alone";
                }
                // Holds for decoded and refused images alike, so filling in alpha is left to the
                // caller.
                ASSERT_EQ(texel[3], 0xAA) << t.name;
            }
        }
        // For an image 0 wide or 0 high this starts at byte 0 and is the only check on the buffer.
        for (size_t i = t.width * t.height * 4; i < scratch.size(); ++i)
            ASSERT_EQ(scratch[i], 0xAA) << t.name << ": wrote past the image";
    }
}

TEST(DecodeDxt, ThreeColourRuleHoldsForDxt3AndDxt5Too)
{
    // Alpha half all ones; colour half: color0 0 < color1 red, every index 3.
    const unsigned char block[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0x00, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
    // Under the four-colour rule index 3 would be 2 * 248 / 3 = 165 in red with no green or blue;
    // cyan shows that the endpoint order decides here too.
    for (Decoder decode : {DecodeDxt3, DecodeDxt5}) {
        std::vector<unsigned char> scratch(4 * 4 * 4, 0);
        ASSERT_EQ(decode(4, 4, block, sizeof block, scratch.data()), 1);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(scratch[i * 4 + 0], 0);
            EXPECT_EQ(scratch[i * 4 + 1], 255);
            EXPECT_EQ(scratch[i * 4 + 2], 255);
        }
    }
}

}  // namespace
