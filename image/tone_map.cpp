#include "image/tone_map.h"

#include <string.h>

#include "image/srgb.h"

void ToneMapToBottomUpBgr(const FloatImage& image, double exposure, unsigned char* bits, size_t rowSize)
{
    float factor = ExposureFactor(exposure);
    size_t width = (size_t)image.width;
    for (size_t y = 0; y < (size_t)image.height; ++y) {
        const float* source = image.pixels + 3 * width * y;
        unsigned char* row = bits + ((size_t)image.height - 1 - y) * rowSize;
        for (size_t x = 0; x < width; ++x) {
            row[3 * x] = LinearToSrgbByte(source[3 * x + 2] * factor);
            row[3 * x + 1] = LinearToSrgbByte(source[3 * x + 1] * factor);
            row[3 * x + 2] = LinearToSrgbByte(source[3 * x] * factor);
        }
        memset(row + 3 * width, 0, rowSize - 3 * width);
    }
}
