// The tessellated half sphere of the classic sphere map as the GL pass sends
// it, reduced to what a pixel needs: whether the disc covers it and the value
// there of 1/w, which the GL interpolates linearly across each triangle.
#pragma once

#include <math.h>
#include <stdint.h>

enum { MaxDiscSectors = 4096, DiscRingBins = 4096 };

struct ClassicDisc {
    int32_t sectors;   // the tessellation count
    int32_t lastEdge;  // the outermost ring edge that draws; 0: no disc
    float sectorsPerRadian;
    float bisector[MaxDiscSectors][2];            // cos, sin of each sector's middle
    float edgeDistance[MaxDiscSectors / 2 + 2];   // ring edge k's chord, from the centre
    float edgeInverseW[MaxDiscSectors / 2 + 2];   // 1 / cos t at ring edge k
    float edgeSlope[MaxDiscSectors / 2 + 2];      // d(1/w) / du from edge k outwards
    // For u in bin b (u * binScale), the outermost edge at or inside the
    // bin's start: the search for a point's ring starts there.
    float binScale;
    int16_t binEdge[DiscRingBins + 1];
};

// 1 with the disc laid out; 0 for a count above MaxDiscSectors. Counts of 2
// or less give no disc, as their fan lies on or past the rim.
[[nodiscard]] int BuildClassicDisc(int32_t tessellation, ClassicDisc* disc);

// atan2 to within about 1e-5 radians, in [0, 2 pi): near a sector's edge
// either sector gives the same distance, so the angle need not be exact.
inline float FastAngle(float y, float x)
{
    float ax = fabsf(x), ay = fabsf(y);
    float big = ax > ay ? ax : ay, small = ax > ay ? ay : ax;
    if (big == 0.0f) return 0.0f;
    float q = small / big, q2 = q * q;
    // Odd minimax polynomial for atan on [0, 1].
    float a = q * (0.99997726f + q2 * (-0.33262347f + q2 * (0.19354346f + q2 * (-0.11643287f +
                                                          q2 * (0.05265332f + q2 * -0.01172120f)))));
    if (ay > ax) a = 1.57079633f - a;
    if (x < 0.0f) a = 3.14159265f - a;
    if (y < 0.0f) a = 6.28318531f - a;
    return a;
}

// A sector index held to the disc's sectors.
inline int32_t HeldDiscSector(const ClassicDisc& disc, int32_t sector)
{
    return sector >= disc.sectors ? disc.sectors - 1 : (sector < 0 ? 0 : sector);
}

// The sector that holds a point at that angle (FastAngle's), from 0.
inline int32_t DiscSectorAt(const ClassicDisc& disc, float angle)
{
    return HeldDiscSector(disc, (int32_t)(angle * disc.sectorsPerRadian));
}

// DiscInverseW once the point's sector is known.
[[nodiscard]] inline int DiscInverseWInSector(const ClassicDisc& disc, int32_t sector, float x, float y,
                                              float* inverseW)
{
    // Within a sector 1/w depends only on the distance along its bisector:
    // both triangles of a ring's quad take their values from its two chords.
    float u = x * disc.bisector[sector][0] + y * disc.bisector[sector][1];
    int32_t last = disc.lastEdge;
    if (!(u < disc.edgeDistance[last])) return 0;
    float bin = u * disc.binScale;
    int32_t low = bin <= 0.0f ? 0 : disc.binEdge[bin >= (float)DiscRingBins ? DiscRingBins : (int32_t)bin];
    while (low > 0 && u < disc.edgeDistance[low]) --low;
    while (low + 1 < last && u >= disc.edgeDistance[low + 1]) ++low;
    // edgeDistance[low] <= u < edgeDistance[low + 1]
    *inverseW = disc.edgeInverseW[low] + disc.edgeSlope[low] * (u - disc.edgeDistance[low]);
    return 1;
}

// Whether the disc covers the window point (x, y) (both -1 to 1, y up) and,
// if so, 1/w there.
[[nodiscard]] inline int DiscInverseW(const ClassicDisc& disc, float x, float y, float* inverseW)
{
    if (disc.lastEdge == 0) return 0;
    return DiscInverseWInSector(disc, DiscSectorAt(disc, FastAngle(y, x)), x, y, inverseW);
}
