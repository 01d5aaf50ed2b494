// Linear light as 8 bits: the exposure's factor (2^EV), clipping to 0..1 and
// the sRGB curve, for the 8-bit outputs (BMP, PNG) of an HDR map.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/float_image.h"

// Writes image as height rows of B, G, R bytes, bottom row first, rowSize
// bytes apart (at least 3 x width; the bytes after the last pixel 0): the
// layout of a 24-bit DIB, which the BMP and PNG writers take.
void ToneMapToBottomUpBgr(const FloatImage& image, double exposure, unsigned char* bits, size_t rowSize);

// One value's level, exactly LinearToSrgbByte's (image/srgb.h), from a
// table rather than a power.
[[nodiscard]] unsigned char ToneMappedLevel(float linear);
