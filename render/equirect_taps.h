// Where a direction falls on an equirectangular panorama: the four texels
// around it and the weights between them, the same for every kind of texel.
#pragma once

#include <stdint.h>

// The panorama's centre looks towards Front, its left and right edges
// towards Back, its top row straight up; texel centres at half-pixel
// positions. Columns wrap around; a row beyond either pole is the row on
// the other side of the pole, half a turn round (so neither the Back
// meridian nor a pole shows a seam). Each tap's column comes with its own
// row: the taps beyond a pole are half a turn round from those before it.
struct EquirectTap {
    int64_t column, row;
};
void EquirectTapsAt(int32_t width, int32_t height, const float direction[3], EquirectTap taps[4], float* across,
                    float* down);
