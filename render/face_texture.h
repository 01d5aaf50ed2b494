// One prepared face read the way GL_LINEAR reads a texture: bilinear between
// the four nearest texel centres, coordinates held to the edge texels.
#pragma once

#include <math.h>
#include <stdint.h>

#include "image/image_record.h"

struct FaceTexel {
    float rgb[3];  // 0..255
    float alpha;   // 0..1
};

// The two texel columns (or rows) and the weight of the second, at texture
// coordinate s of a face n texels across, held to the edge texels: GL_LINEAR's
// taps, for faces of any pixel type.
inline void FaceTaps(float s, int32_t n, int32_t* first, int32_t* second, float* weight)
{
    float u = s * (float)n - 0.5f;
    // floorf is a library call without SSE4.1; below 2^23 truncation and a
    // step down give the same value.
    float base;
    if (fabsf(u) < 8388608.0f) {
        base = (float)(int32_t)u;
        if (base > u) base -= 1.0f;
    } else {
        base = floorf(u);
    }
    int32_t i = (int32_t)base;
    *weight = u - base;
    *first = i < 0 ? 0 : (i > n - 1 ? n - 1 : i);
    *second = i + 1 < 0 ? 0 : (i + 1 > n - 1 ? n - 1 : i + 1);
}

// (s, t) in [0, 1], t = 0 at the first row of the buffer. The outermost
// texels' alpha was cleared when the face was prepared (the GL pass fades
// faces out there); their alpha is taken from the texel one step inwards, so
// an opaque face reads opaque right up to its edge.
void SampleFace(const ImageRecord& face, float s, float t, FaceTexel* out);
