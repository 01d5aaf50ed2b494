#include "render/classic_disc.h"

#include <math.h>

#include "render/sphere_map_geometry.h"

// The GL pass's own single-precision angles and cut-off, so that the disc
// ends on the same ring.

static int32_t LastDrawnEdge(int32_t n)
{
    if (n <= 2) return 0;
    int32_t last = 1;
    for (int32_t j = 2; j <= n - 1; ++j) {
        float inner = (float)(j - 1) * discPi / (float)n, outer = (float)j * discPi / (float)n;
        if (fabsf(cosf(inner)) < ringCosineCutoff || fabsf(cosf(outer)) < ringCosineCutoff) break;
        if (cosf(outer) < 0.0f) break;
        last = j;
    }
    return last;
}

int BuildClassicDisc(int32_t tessellation, ClassicDisc* disc)
{
    if (tessellation > MaxDiscSectors) return 0;
    disc->sectors = tessellation;
    disc->lastEdge = LastDrawnEdge(tessellation);
    if (disc->lastEdge == 0) return 1;
    int32_t n = tessellation;
    disc->sectorsPerRadian = (float)(n / (2.0 * M_PI));
    for (int32_t i = 0; i < n; ++i) {
        double middle = (i + 0.5) * 2.0 * M_PI / n;
        disc->bisector[i][0] = (float)cos(middle);
        disc->bisector[i][1] = (float)sin(middle);
    }
    // A ring edge is a polygon of chords between its vertices; each chord's
    // distance from the centre is the vertex radius sin t times cos(pi / n).
    float chord = (float)cos(M_PI / n);
    disc->edgeDistance[0] = 0.0f;
    disc->edgeInverseW[0] = 1.0f;
    for (int32_t k = 1; k <= disc->lastEdge; ++k) {
        float t = (float)k * discPi / (float)n;
        disc->edgeDistance[k] = sinf(t) * chord;
        disc->edgeInverseW[k] = 1.0f / cosf(t);
    }
    for (int32_t k = 0; k < disc->lastEdge; ++k)
        disc->edgeSlope[k] = (disc->edgeInverseW[k + 1] - disc->edgeInverseW[k]) /
                             (disc->edgeDistance[k + 1] - disc->edgeDistance[k]);
    disc->binScale = (float)DiscRingBins / disc->edgeDistance[disc->lastEdge];
    int32_t edge = 0;
    for (int32_t b = 0; b <= DiscRingBins; ++b) {
        float start = (float)b / disc->binScale;
        while (edge < disc->lastEdge && disc->edgeDistance[edge + 1] <= start) ++edge;
        disc->binEdge[b] = (int16_t)edge;
    }
    return 1;
}
