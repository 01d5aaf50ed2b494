#include "render/face_texture.h"

#include <math.h>
#include <string.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// The index whose alpha stands for texel i: the edge texels borrow their
// inward neighbour's. A face under 3 texels has no inner texel; -1 reads
// it as opaque.
static int32_t AlphaIndex(int32_t i, int32_t n)
{
    if (n < 3) return -1;
    return i < 1 ? 1 : (i > n - 2 ? n - 2 : i);
}

#if defined(__SSE2__) || defined(_M_X64)
// The four channels of one texel as floats.
static inline __m128 TexelLanes(const unsigned char* p)
{
    int32_t bytes;
    memcpy(&bytes, p, 4);
    const __m128i zero = _mm_setzero_si128();
    __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero));
}
#endif

// The four taps all inside the edge texels: each texel's own alpha counts.
// The vector form adds the same products in the same order per channel as
// the scalar one, so both give the same bits.
static void SampleInside(const ImageRecord& face, int32_t x0, int32_t y0, float fx, float fy, FaceTexel* out)
{
    const unsigned char* p = face.pixels + (size_t)y0 * (size_t)face.stride + 4 * (size_t)x0;
    const unsigned char* q = p + face.stride;
    float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
#if defined(__SSE2__) || defined(_M_X64)
    __m128 sum = _mm_mul_ps(_mm_set1_ps(w00), TexelLanes(p));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w10), TexelLanes(p + 4)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w01), TexelLanes(q)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w11), TexelLanes(q + 4)));
    float lanes[4];
    _mm_storeu_ps(lanes, _mm_mul_ps(sum, _mm_setr_ps(1.0f, 1.0f, 1.0f, 1.0f / 255.0f)));
    out->rgb[0] = lanes[0];
    out->rgb[1] = lanes[1];
    out->rgb[2] = lanes[2];
    out->alpha = lanes[3];
#else
    for (int c = 0; c < 3; ++c)
        out->rgb[c] = w00 * (float)p[c] + w10 * (float)p[4 + c] + w01 * (float)q[c] + w11 * (float)q[4 + c];
    out->alpha = (w00 * (float)p[3] + w10 * (float)p[7] + w01 * (float)q[3] + w11 * (float)q[7]) * (1.0f / 255.0f);
#endif
}

void SampleFace(const ImageRecord& face, float s, float t, FaceTexel* out)
{
    // FaceTaps' coordinates: where both taps lie inside the edge texels on
    // both axes, truncation is the floor and no tap is held at an edge.
    float u = s * (float)face.width - 0.5f, v = t * (float)face.height - 0.5f;
    if (u >= 1.0f && v >= 1.0f && u < (float)(face.width - 2) && v < (float)(face.height - 2)) {
        int32_t column = (int32_t)u, row = (int32_t)v;
        SampleInside(face, column, row, u - (float)column, v - (float)row, out);
        return;
    }
    int32_t x0, x1, y0, y1;
    float fx, fy;
    FaceTaps(s, face.width, &x0, &x1, &fx);
    FaceTaps(t, face.height, &y0, &y1, &fy);
    const unsigned char* rows[2] = {face.pixels + (size_t)y0 * (size_t)face.stride,
                                    face.pixels + (size_t)y1 * (size_t)face.stride};
    int opaque = face.width < 3 || face.height < 3;
    const unsigned char* alphaRows[2] = {rows[0], rows[1]};
    if (!opaque)
        for (int j = 0; j < 2; ++j)
            alphaRows[j] = face.pixels + (size_t)AlphaIndex(j ? y1 : y0, face.height) * (size_t)face.stride;
    const int32_t columns[2] = {x0, x1};
    const float wx[2] = {1.0f - fx, fx}, wy[2] = {1.0f - fy, fy};
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            float w = wx[i] * wy[j];
            const unsigned char* p = rows[j] + 4 * (size_t)columns[i];
            sum[0] += w * (float)p[0];
            sum[1] += w * (float)p[1];
            sum[2] += w * (float)p[2];
            sum[3] += w * (opaque ? 255.0f : (float)alphaRows[j][4 * (size_t)AlphaIndex(columns[i], face.width) + 3]);
        }
    out->rgb[0] = sum[0];
    out->rgb[1] = sum[1];
    out->rgb[2] = sum[2];
    out->alpha = sum[3] * (1.0f / 255.0f);
}
