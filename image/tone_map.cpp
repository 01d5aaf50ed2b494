#include "image/tone_map.h"

#include <math.h>
#include <string.h>

#include "image/srgb.h"

namespace {

// The curve as tables: least[k] is the least linear value (after the
// exposure's factor) that LinearToSrgbByte takes to level k or above, found
// by halving between floats; start[b] is the level at the first float of
// each run of 2^14 floats (by their bits) below 1, where the level rises by
// at most one within a run (near 1 a level spans 0.009 of linear, a run
// 0.001). A value's level is its run's, stepped on while it reaches the
// next least value: exactly LinearToSrgbByte's, without a power.
const int kRunBits = 14;
const uint32_t kOneBits = 0x3F800000u;

struct Curve {
    float least[257];
    unsigned char start[(kOneBits >> kRunBits) + 1];
    Curve()
    {
        for (int k = 1; k < 256; ++k) {
            float low = 0.0f, high = 1.0f;  // LinearToSrgbByte(low) < k <= LinearToSrgbByte(high)
            for (int i = 0; i < 64; ++i) {
                float middle = low + (high - low) * 0.5f;
                if (middle <= low || middle >= high) break;
                (LinearToSrgbByte(middle) >= k ? high : low) = middle;
            }
            least[k] = high;
        }
        least[0] = 0.0f;
        least[256] = INFINITY;
        for (uint32_t run = 0; run <= (kOneBits >> kRunBits); ++run) {
            uint32_t bits = run << kRunBits;
            float first;
            memcpy(&first, &bits, 4);
            start[run] = LinearToSrgbByte(first);
        }
    }
};

const Curve& TheCurve(void)
{
    static const Curve curve;
    return curve;
}

inline unsigned char Level(const Curve& curve, float linear)
{
    // NaN fails the first test and is 0, as LinearToSrgbByte has it.
    if (!(linear > 0.0f)) return 0;
    if (linear >= 1.0f) return 255;
    uint32_t bits;
    memcpy(&bits, &linear, 4);
    int level = curve.start[bits >> kRunBits];
    while (linear >= curve.least[level + 1]) ++level;
    return (unsigned char)level;
}

}  // namespace

unsigned char ToneMappedLevel(float linear) { return Level(TheCurve(), linear); }

void ToneMapToBottomUpBgr(const FloatImage& image, double exposure, unsigned char* bits, size_t rowSize)
{
    const Curve& curve = TheCurve();
    float factor = ExposureFactor(exposure);
    size_t width = (size_t)image.width;
    for (size_t y = 0; y < (size_t)image.height; ++y) {
        const float* source = image.pixels + 3 * width * y;
        unsigned char* row = bits + ((size_t)image.height - 1 - y) * rowSize;
        for (size_t x = 0; x < width; ++x) {
            row[3 * x] = Level(curve, source[3 * x + 2] * factor);
            row[3 * x + 1] = Level(curve, source[3 * x + 1] * factor);
            row[3 * x + 2] = Level(curve, source[3 * x] * factor);
        }
        memset(row + 3 * width, 0, rowSize - 3 * width);
    }
}
