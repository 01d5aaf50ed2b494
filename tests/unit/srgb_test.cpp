// The sRGB curve between linear light and 8 bits: the figures of the
// formula, every 8-bit value back as itself, and what lies outside 0..1.
#include <gtest/gtest.h>
#include <math.h>

#include "image/srgb.h"
#include "image/tone_map.h"

namespace {

double Encode(double linear)
{
    return linear < 0.0031308 ? 12.92 * linear : 1.055 * pow(linear, 1 / 2.4) - 0.055;
}

TEST(Srgb, EncodingFollowsTheFormula)
{
    EXPECT_EQ(LinearToSrgbByte(1.0f), 255);
    EXPECT_EQ(LinearToSrgbByte(0.25f), 137);
    EXPECT_EQ(LinearToSrgbByte(0.0f), 0);
    EXPECT_EQ(LinearToSrgbByte(-3.0f), 0);
    EXPECT_EQ(LinearToSrgbByte(NAN), 0);
    EXPECT_EQ(LinearToSrgbByte(7.5f), 255);
    EXPECT_EQ(LinearToSrgbByte(INFINITY), 255);
    int worst = 0;
    for (int i = 0; i <= 100000; ++i) {
        double linear = i / 100000.0;
        int expected = (int)floor(Encode(linear) * 255 + 0.5);
        worst = std::max(worst, abs(expected - LinearToSrgbByte((float)linear)));
    }
    // Only a value within float rounding of a level's edge may land a level off.
    EXPECT_LE(worst, 1);
}

TEST(Srgb, EveryByteComesBackAsItself)
{
    for (int v = 0; v < 256; ++v) {
        float linear = SrgbByteToLinear((unsigned char)v);
        EXPECT_NEAR(linear, SrgbToLinear(v / 255.0f), 1e-6) << v;
        EXPECT_EQ(LinearToSrgbByte(linear), v);
    }
    EXPECT_FLOAT_EQ(ExposureFactor(-2), 0.25f);
    EXPECT_FLOAT_EQ(ExposureFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(ExposureFactor(1.5), (float)sqrt(8.0));
}

// The tone map's table gives the formula's level for every value, at the
// steps between levels and beside them, beyond 1 and below 0.
TEST(Srgb, TheToneMapsTableIsTheFormula)
{
    int wrong = 0;
    for (int i = -1000; i <= 2000000; ++i) {
        float linear = i / 1000000.0f;
        wrong += ToneMappedLevel(linear) != LinearToSrgbByte(linear);
    }
    for (int v = 0; v < 256; ++v) {
        float at = SrgbByteToLinear((unsigned char)v);
        for (float x : {at, nextafterf(at, 0), nextafterf(at, 2)}) wrong += ToneMappedLevel(x) != LinearToSrgbByte(x);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ToneMappedLevel(NAN), 0);
    EXPECT_EQ(ToneMappedLevel(INFINITY), 255);
}

}  // namespace
