// The sines and cosines the GL pass builds its disc from, computed once per
// tessellation count instead of once per vertex of every face of every frame.
#pragma once

// The same single-precision values the vertices were built from one call
// at a time: cosf and sinf of 2 pi i / n (in float, as 6.2831855f * i / n)
// and of the ring edges' polar angles k pi / n (3.1415927f * k / n).
struct DiscTable {
    int count;
    const float* azimuthCos;  // count + 1 entries, i = 0 ... count
    const float* azimuthSin;
    const float* edgeSin;  // count + 1 entries, k = 0 ... count
    const float* edgeCos;
};

// The table for n (1 or more); kept until a call with another n. Returns a
// table with count 0 when there is no memory for it.
[[nodiscard]] DiscTable DiscTableFor(int n);
