#include "render/equirect_environment.h"

#include <math.h>

int IsEquirectSize(int32_t width, int32_t height) { return height > 0 && width == 2 * height; }

// The texel at column x, row y, with rows beyond either pole taken from the
// other side of the pole: half a turn round, counted back from the edge.
static const unsigned char* TexelAt(const ImageRecord& p, int64_t x, int64_t y)
{
    if (y < 0) {
        y = -1 - y;
        x += p.width / 2;
    } else if (y >= p.height) {
        y = 2 * (int64_t)p.height - 1 - y;
        x += p.width / 2;
    }
    if (y < 0) y = 0;
    if (y >= p.height) y = p.height - 1;
    x %= p.width;
    if (x < 0) x += p.width;
    return p.pixels + (size_t)y * p.stride + 4 * (size_t)x;
}

static void EquirectColourAt(const void* source, const float direction[3], float rgb[3])
{
    const ImageRecord& p = *static_cast<const ImageRecord*>(source);
    double x = direction[0], y = direction[1], z = direction[2];
    double longitude = atan2(x, -z);                 // 0 at Front, growing towards Right
    double latitude = atan2(y, sqrt(x * x + z * z));  // pi / 2 straight up
    double u = (longitude / (2.0 * M_PI) + 0.5) * p.width - 0.5;
    double v = (0.5 - latitude / M_PI) * p.height - 0.5;
    double column = floor(u), row = floor(v);
    float fu = (float)(u - column), fv = (float)(v - row);
    int64_t cx = (int64_t)column, cy = (int64_t)row;
    const unsigned char* a = TexelAt(p, cx, cy);
    const unsigned char* b = TexelAt(p, cx + 1, cy);
    const unsigned char* c = TexelAt(p, cx, cy + 1);
    const unsigned char* d = TexelAt(p, cx + 1, cy + 1);
    for (int i = 0; i < 3; ++i) {
        float top = a[i] + (b[i] - a[i]) * fu, bottom = c[i] + (d[i] - c[i]) * fu;
        rgb[i] = top + (bottom - top) * fv;
    }
}

Environment EquirectEnvironment(const ImageRecord* panorama)
{
    return Environment{EquirectColourAt, panorama, nullptr};
}
