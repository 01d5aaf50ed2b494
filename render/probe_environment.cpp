/*
 * Looks up the colour of a direction in a square probe picture. ProbeEnvironment pairs the source
 * pointer with ProbeColourAt; each lookup projects the direction to a point on the unit disc,
 * pulls it in from the rim, finds the four texels around it and blends them. Nothing is cached or
 * changed between lookups.
 */
#include "render/probe_environment.h"

#include <math.h>

int IsProbeSize(int32_t width, int32_t height) { return width > 0 && width == height; }

// The four texels around point (u, v) of a side x side picture (texel
// centres at half pixels) and the weights between them, held to the edge.
struct ProbeTaps {
    int32_t x0, y0, x1, y1;
    float across, down;
};

static ProbeTaps TapsAt(const ProbeSource& probe, int32_t side, const float direction[3])
{
    float x = 0.0f, y = 0.0f;
    ProbePoint(probe.projection, probe.view, direction, &x, &y);
    double r = sqrt((double)x * x + (double)y * y);
    // The disc's radius is side / 2 pixels, so one pixel is 2 / side: a side of 4 gives a limit of
    // 0.5. Sides of 1 and 2 give 0, and every direction then reads the centre.
    double limit = 1.0 - 2.0 / side;  // a pixel inside the rim
    if (limit < 0.0) limit = 0.0;
    // As limit is never negative, r is above 0 here and the divisions are defined.
    if (r > limit) {
        x = (float)(x * limit / r);
        y = (float)(y * limit / r);
    }
    // Row 0 is the top, hence 1 - y. With side 4, x = 0 gives u = 1.5: columns 1 and 2, half of
    // each.
    double u = (x + 1.0) * 0.5 * side - 0.5, v = (1.0 - y) * 0.5 * side - 0.5;
    double column = floor(u), row = floor(v);
    ProbeTaps taps;
    taps.across = (float)(u - column);
    taps.down = (float)(v - row);
    // Needed for a side of 1, where column + 1 would be 1, past the only texel.
    auto held = [side](double value) { return (int32_t)(value < 0 ? 0 : (value > side - 1 ? side - 1 : value)); };
    taps.x0 = held(column), taps.x1 = held(column + 1);
    taps.y0 = held(row), taps.y1 = held(row + 1);
    return taps;
}

template <typename Texel>
static void Blend(const Texel* a, const Texel* b, const Texel* c, const Texel* d, const ProbeTaps& t, float rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        float top = (float)a[i] + ((float)b[i] - (float)a[i]) * t.across;
        float bottom = (float)c[i] + ((float)d[i] - (float)c[i]) * t.across;
        rgb[i] = top + (bottom - top) * t.down;
    }
}

static void ProbeColourAt(const void* source, const float direction[3], float rgb[3])
{
    const ProbeSource& probe = *static_cast<const ProbeSource*>(source);
    // Linear light wins when both pictures are set; without it, picture must not be null.
    if (probe.floats) {
        const FloatImage& p = *probe.floats;
        ProbeTaps t = TapsAt(probe, p.width, direction);
        auto at = [&p](int32_t x, int32_t y) { return p.pixels + 3 * ((size_t)y * (size_t)p.width + (size_t)x); };
        Blend(at(t.x0, t.y0), at(t.x1, t.y0), at(t.x0, t.y1), at(t.x1, t.y1), t, rgb);
        return;
    }
    const ImageRecord& p = *probe.picture;
    ProbeTaps t = TapsAt(probe, p.width, direction);
    auto at = [&p](int32_t x, int32_t y) { return p.pixels + (size_t)y * p.stride + 4 * (size_t)x; };
    const unsigned char* a = at(t.x0, t.y0);
    const unsigned char* b = at(t.x1, t.y0);
    const unsigned char* c = at(t.x0, t.y1);
    const unsigned char* d = at(t.x1, t.y1);
    // Laid over black, as every 8-bit environment is.
    float weights[4] = {(1 - t.across) * (1 - t.down), t.across * (1 - t.down), (1 - t.across) * t.down,
                        t.across * t.down};
    const unsigned char* texels[4] = {a, b, c, d};
    for (int i = 0; i < 3; ++i) rgb[i] = 0.0f;
    // Each texel is scaled by its own alpha before mixing, so the colour stored under a
    // transparent texel cannot bleed into its neighbours. The result stays on the 0 to 255 scale.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) rgb[i] += weights[k] * (float)texels[k][i] * ((float)texels[k][3] / 255.0f);
}

Environment ProbeEnvironment(const ProbeSource* source)
{
    return Environment{ProbeColourAt, source, nullptr};
}
