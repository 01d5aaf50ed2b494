// One prepared face read the way GL_LINEAR reads a texture: bilinear between
// the four nearest texel centres, coordinates held to the edge texels.
#pragma once

#include <math.h>
#include <stdint.h>
#include <string.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__) || defined(_M_X64)
// The four channels of one texel as floats.
inline __m128 TexelLanes(const unsigned char* p)
{
    int32_t bytes;
    memcpy(&bytes, p, 4);
    const __m128i zero = _mm_setzero_si128();
    __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero));
}
#endif

#if defined(__SSE2__) || defined(_M_X64)
// The four taps all inside the edge texels, as red, green, blue (0..255) and
// alpha (0..1) lanes: each texel's own alpha counts. The same products added
// in the same order per channel as the scalar form, so both give the same bits.
inline __m128 InsideLanes(const ImageRecord& face, int32_t x0, int32_t y0, float fx, float fy)
{
    const unsigned char* p = face.pixels + (size_t)y0 * (size_t)face.stride + 4 * (size_t)x0;
    const unsigned char* q = p + face.stride;
    float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
    __m128 sum = _mm_mul_ps(_mm_set1_ps(w00), TexelLanes(p));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w10), TexelLanes(p + 4)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w01), TexelLanes(q)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w11), TexelLanes(q + 4)));
    return _mm_mul_ps(sum, _mm_setr_ps(1.0f, 1.0f, 1.0f, 1.0f / 255.0f));
}
#endif

inline void SampleInside(const ImageRecord& face, int32_t x0, int32_t y0, float fx, float fy, FaceTexel* out)
{
#if defined(__SSE2__) || defined(_M_X64)
    float lanes[4];
    _mm_storeu_ps(lanes, InsideLanes(face, x0, y0, fx, fy));
    out->rgb[0] = lanes[0];
    out->rgb[1] = lanes[1];
    out->rgb[2] = lanes[2];
    out->alpha = lanes[3];
#else
    const unsigned char* p = face.pixels + (size_t)y0 * (size_t)face.stride + 4 * (size_t)x0;
    const unsigned char* q = p + face.stride;
    float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
    for (int c = 0; c < 3; ++c)
        out->rgb[c] = w00 * (float)p[c] + w10 * (float)p[4 + c] + w01 * (float)q[c] + w11 * (float)q[4 + c];
    out->alpha = (w00 * (float)p[3] + w10 * (float)p[7] + w01 * (float)q[3] + w11 * (float)q[7]) * (1.0f / 255.0f);
#endif
}

// FaceTaps' coordinates: where both taps lie inside the edge texels on both
// axes, truncation is the floor and no tap is held at an edge.
inline int TapsInside(const ImageRecord& face, float u, float v)
{
    return u >= 1.0f && v >= 1.0f && u < (float)(face.width - 2) && v < (float)(face.height - 2);
}

// Where a tap is held at an edge texel or an edge texel's alpha is borrowed.
void SampleFaceNearEdges(const ImageRecord& face, float s, float t, FaceTexel* out);

// (s, t) in [0, 1], t = 0 at the first row of the buffer. The outermost
// texels' alpha was cleared when the face was prepared (the GL pass fades
// faces out there); their alpha is taken from the texel one step inwards, so
// an opaque face reads opaque right up to its edge.
// Inline, as every CPU map reads a face once a pixel or more.
inline void SampleFace(const ImageRecord& face, float s, float t, FaceTexel* out)
{
    float u = s * (float)face.width - 0.5f, v = t * (float)face.height - 0.5f;
    if (TapsInside(face, u, v)) {
        int32_t column = (int32_t)u, row = (int32_t)v;
        SampleInside(face, column, row, u - (float)column, v - (float)row, out);
        return;
    }
    SampleFaceNearEdges(face, s, t, out);
}

#if defined(__SSE2__) || defined(_M_X64)
// SampleFace's texel as InsideLanes gives it, where all four taps lie inside
// the edge texels; 0 elsewhere, for SampleFace to read.
inline int SampleFaceInside(const ImageRecord& face, float s, float t, __m128* texel)
{
    float u = s * (float)face.width - 0.5f, v = t * (float)face.height - 0.5f;
    if (!TapsInside(face, u, v)) return 0;
    int32_t column = (int32_t)u, row = (int32_t)v;
    *texel = InsideLanes(face, column, row, u - (float)column, v - (float)row);
    return 1;
}
#endif
