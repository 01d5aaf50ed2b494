// Rows drawn in bands over threads: each row on its own, so the result does
// not depend on how many threads ran. Shared by every CPU picture.
#pragma once

#include <stdint.h>

// Draws row 0 to rows - 1 through draw, on CpuRenderThreads(threads)
// threads, the calling one included; a thread that cannot be started leaves
// its bands to the others.
typedef void (*DrawOneRow)(const void* context, int32_t row);
void DrawRowsInBands(int32_t rows, int32_t threads, DrawOneRow draw, const void* context);

// A channel of 0..255 as a byte, rounded to the nearest, clipped.
inline unsigned char QuantizeLevel(float value)
{
    float v = value + 0.5f;
    return (unsigned char)(v < 0.0f ? 0 : (v >= 255.0f ? 255 : (int32_t)v));
}

// One pixel of a 24-bit DIB row: RGB of 0..255 as blue, green, red bytes.
inline void StoreBgrPixel(unsigned char* at, const float rgb[3])
{
    at[0] = QuantizeLevel(rgb[2]);
    at[1] = QuantizeLevel(rgb[1]);
    at[2] = QuantizeLevel(rgb[0]);
}
