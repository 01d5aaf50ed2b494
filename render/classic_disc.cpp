#include "render/classic_disc.h"

#include <math.h>

// The same single-precision angles and cut-offs as the vertices the GL
// pass sends, so that the disc ends on the same ring.
static const float pi = 3.1415927f;
static const float ringCosineCutoff = 0.01f;

static int32_t LastDrawnEdge(int32_t n)
{
    if (n <= 2) return 0;
    int32_t last = 1;
    for (int32_t j = 2; j <= n - 1; ++j) {
        float inner = (float)(j - 1) * pi / (float)n, outer = (float)j * pi / (float)n;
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
    disc->sectorAngle = (float)(2.0 * M_PI / n);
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
        float t = (float)k * pi / (float)n;
        disc->edgeDistance[k] = sinf(t) * chord;
        disc->edgeInverseW[k] = 1.0f / cosf(t);
    }
    return 1;
}

int DiscInverseW(const ClassicDisc& disc, float x, float y, float* inverseW)
{
    if (disc.lastEdge == 0) return 0;
    float angle = atan2f(y, x);
    if (angle < 0.0f) angle += 2.0f * (float)M_PI;
    int32_t sector = (int32_t)(angle / disc.sectorAngle);
    if (sector >= disc.sectors) sector = disc.sectors - 1;
    // Within a sector 1/w depends only on the distance along its bisector:
    // both triangles of a ring's quad take their values from its two chords.
    float u = x * disc.bisector[sector][0] + y * disc.bisector[sector][1];
    int32_t last = disc.lastEdge;
    if (!(u < disc.edgeDistance[last])) return 0;
    int32_t low = 0, high = last;  // edgeDistance[low] <= u < edgeDistance[high]
    while (high - low > 1) {
        int32_t middle = (low + high) / 2;
        if (u < disc.edgeDistance[middle])
            high = middle;
        else
            low = middle;
    }
    float share = (u - disc.edgeDistance[low]) / (disc.edgeDistance[high] - disc.edgeDistance[low]);
    *inverseW = disc.edgeInverseW[low] + (disc.edgeInverseW[high] - disc.edgeInverseW[low]) * share;
    return 1;
}
