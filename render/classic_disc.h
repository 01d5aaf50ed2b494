// The tessellated half sphere of the classic sphere map as the GL pass sends
// it, reduced to what a pixel needs: whether the disc covers it and the value
// there of 1/w, which the GL interpolates linearly across each triangle.
#pragma once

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

// Whether the disc covers the window point (x, y) (both -1 to 1, y up) and,
// if so, 1/w there.
[[nodiscard]] int DiscInverseW(const ClassicDisc& disc, float x, float y, float* inverseW);
