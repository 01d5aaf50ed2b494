/*
 * Converts between sRGB-encoded values and linear light, decoding bytes through a table filled
 * during static initialization and only read afterwards.
 */
#include "image/srgb.h"

#include <math.h>

float SrgbToLinear(float encoded)
{
    if (encoded <= 0.04045f) return encoded / 12.92f;
    return powf((encoded + 0.055f) / 1.055f, 2.4f);
}

namespace {

struct DecodeTable {
    float linear[256];
    DecodeTable()
    {
        // Byte 10 (0.0392) is the last under the 0.04045 threshold; 11 (0.0431) takes the power.
        for (int i = 0; i < 256; ++i) linear[i] = (float)(i <= 10 ? i / 255.0 / 12.92 : pow((i / 255.0 + 0.055) / 1.055, 2.4));
    }
};

const DecodeTable decodeTable;

}  // namespace

float SrgbByteToLinear(unsigned char value) { return decodeTable.linear[value]; }

unsigned char LinearToSrgbByte(float linear)
{
    // Written so that NaN falls to 0 as well.
    if (!(linear > 0.0f)) return 0;
    if (linear >= 1.0f) return 255;
    float encoded = linear < 0.0031308f ? 12.92f * linear : 1.055f * powf(linear, 1.0f / 2.4f) - 0.055f;
    // The cast truncates, so the added half rounds: linear 0.5 gives 187.52, then 188.02, stored
    // as 188.
    return (unsigned char)(encoded * 255.0f + 0.5f);
}

float ExposureFactor(double ev) { return (float)exp2(ev); }
