/*
 * Reads a face where a tap is held at an edge texel or lands on one; SampleFace comes here when
 * TapsInside refuses a point. Colour comes from the four taps themselves, alpha from the same taps
 * moved off the outermost texels, both blended under the same weights.
 */
#include "render/face_texture.h"

#include <math.h>
#include <string.h>


// The index whose alpha stands for texel i: the edge texels borrow their
// inward neighbour's. A face under 3 texels has no inner texel; -1 reads
// it as opaque.
static int32_t AlphaIndex(int32_t i, int32_t n)
{
    // With n = 5, texel 0 takes its alpha from 1 and texel 4 from 3, while 1 to 3 keep their own.
    if (n < 3) return -1;
    return i < 1 ? 1 : (i > n - 2 ? n - 2 : i);
}

void SampleFaceNearEdges(const ImageRecord& face, float s, float t, FaceTexel* out)
{
    int32_t x0, x1, y0, y1;
    float fx, fy;
    FaceTaps(s, face.width, &x0, &x1, &fx);
    FaceTaps(t, face.height, &y0, &y1, &fy);
    const unsigned char* rows[2] = {face.pixels + (size_t)y0 * (size_t)face.stride,
                                    face.pixels + (size_t)y1 * (size_t)face.stride};
    // One side under 3 texels makes the whole face opaque, so AlphaIndex's -1 never becomes an
    // offset.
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
