#include "render/face_texture.h"

#include <math.h>

void FaceTaps(float s, int32_t n, int32_t* first, int32_t* second, float* weight)
{
    float u = s * (float)n - 0.5f;
    float base = floorf(u);
    int32_t i = (int32_t)base;
    *weight = u - base;
    *first = i < 0 ? 0 : (i > n - 1 ? n - 1 : i);
    *second = i + 1 < 0 ? 0 : (i + 1 > n - 1 ? n - 1 : i + 1);
}

// The index whose alpha stands for texel i: the edge texels borrow their
// inward neighbour's. A face under 3 texels has no inner texel; -1 reads
// it as opaque.
static int32_t AlphaIndex(int32_t i, int32_t n)
{
    if (n < 3) return -1;
    return i < 1 ? 1 : (i > n - 2 ? n - 2 : i);
}

// The four taps all inside the edge texels: each texel's own alpha counts.
static void SampleInside(const ImageRecord& face, int32_t x0, int32_t y0, float fx, float fy, FaceTexel* out)
{
    const unsigned char* p = face.pixels + (size_t)y0 * (size_t)face.stride + 4 * (size_t)x0;
    const unsigned char* q = p + face.stride;
    float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
    for (int c = 0; c < 3; ++c)
        out->rgb[c] = w00 * (float)p[c] + w10 * (float)p[4 + c] + w01 * (float)q[c] + w11 * (float)q[4 + c];
    out->alpha = (w00 * (float)p[3] + w10 * (float)p[7] + w01 * (float)q[3] + w11 * (float)q[7]) * (1.0f / 255.0f);
}

void SampleFace(const ImageRecord& face, float s, float t, FaceTexel* out)
{
    int32_t x0, x1, y0, y1;
    float fx, fy;
    FaceTaps(s, face.width, &x0, &x1, &fx);
    FaceTaps(t, face.height, &y0, &y1, &fy);
    if (x0 >= 1 && y0 >= 1 && x1 == x0 + 1 && y1 == y0 + 1 && x1 <= face.width - 2 && y1 <= face.height - 2) {
        SampleInside(face, x0, y0, fx, fy, out);
        return;
    }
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
