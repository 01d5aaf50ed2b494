// Float pictures as Radiance RGBE files: the usual top-to-bottom order
// (-Y H +X W), every scanline run-length coded (flat where the format
// cannot code one: under 8 or over 32767 pixels wide), written through the
// atomic file writer. RGBE keeps about 1% of each value: an 8-bit mantissa
// shared by the three channels under the brightest one's exponent.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/float_image.h"
#include "platform/failure.h"

// The whole file in *data (malloc'd, the caller frees it) and its size.
[[nodiscard]] int EncodeRadiance(const FloatImage& image, unsigned char** data, size_t* size, Failure* failure);
[[nodiscard]] int WriteRadianceFile(const char* path, const FloatImage& image, Failure* failure);

// The file a row at a time, for writers that stream it: the header (its
// size returned), the most bytes one coded row of width pixels takes, and
// one row of width R, G, B floats coded into out, through rgbe (4 x width
// bytes of scratch); the bytes written.
enum { kRadianceHeaderBytes = 128 };
size_t RadianceHeader(int32_t width, int32_t height, char header[kRadianceHeaderBytes]);
[[nodiscard]] size_t RadianceRowBound(int32_t width);
size_t CodeRadianceRow(const float* row, int32_t width, unsigned char* rgbe, unsigned char* out);

// One pixel as RGBE, as Radiance's own float2rgbe makes it: negative and
// NaN values as 0, values past the format's range as its largest.
void FloatToRgbe(const float rgb[3], unsigned char rgbe[4]);
