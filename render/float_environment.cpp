/*
 * Looks up linear colours by direction in float pictures, either six cube faces or one panorama.
 * Each Environment pairs a lookup function with the caller's picture pointer and copies no pixels.
 * A lookup turns the direction into four texels and two weights, which Bilinear blends.
 */
#include "render/float_environment.h"

#include <math.h>

#include "render/cube_environment.h"
#include "render/equirect_taps.h"
#include "render/face_texture.h"

// Rows are packed, three floats a texel: in a picture 4 wide, texel (1, 2) starts at float 3 * (2
// * 4 + 1) = 27.
static const float* Texel(const FloatImage& image, int64_t x, int64_t y)
{
    return image.pixels + 3 * ((size_t)y * (size_t)image.width + (size_t)x);
}

// a and b are one row's pair, c and d the other's. With values 0, 1, 2, 3, fx = 0.5 and fy = 0.25,
// top is 0.5, bottom 2.5 and the result 1.0.
static void Bilinear(const float* a, const float* b, const float* c, const float* d, float fx, float fy, float rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        float top = a[i] + (b[i] - a[i]) * fx, bottom = c[i] + (d[i] - c[i]) * fx;
        rgb[i] = top + (bottom - top) * fy;
    }
}

static void FloatCubeColourAt(const void* source, const float direction[3], float rgb[3])
{
    const FloatImage* faces = static_cast<const FloatImage*>(source);
    float s, t;
    const FloatImage& face = faces[WorldToFaceTexture(direction, &s, &t)];
    int32_t x0, x1, y0, y1;
    float fx, fy;
    FaceTaps(s, face.width, &x0, &x1, &fx);
    FaceTaps(t, face.height, &y0, &y1, &fy);
    Bilinear(Texel(face, x0, y0), Texel(face, x1, y0), Texel(face, x0, y1), Texel(face, x1, y1), fx, fy, rgb);
}

Environment FloatCubeEnvironment(const FloatImage faces[6])
{
    return Environment{FloatCubeColourAt, faces, nullptr};
}

static void FloatEquirectColourAt(const void* source, const float direction[3], float rgb[3])
{
    const FloatImage& p = *static_cast<const FloatImage*>(source);
    EquirectTap taps[4];
    float fu, fv;
    EquirectTapsAt(p.width, p.height, direction, taps, &fu, &fv);
    Bilinear(Texel(p, taps[0].column, taps[0].row), Texel(p, taps[1].column, taps[1].row),
             Texel(p, taps[2].column, taps[2].row), Texel(p, taps[3].column, taps[3].row), fu, fv, rgb);
}

Environment FloatEquirectEnvironment(const FloatImage* panorama)
{
    return Environment{FloatEquirectColourAt, panorama, nullptr};
}
