/*
 * Keeps a single table in static storage and rebuilds it when the count changes. A rebuild frees
 * the block earlier results point into, and nothing locks it, so calls must not overlap.
 */
#include "render/disc_table.h"

#include <math.h>
#include <stdlib.h>

#include "render/sphere_map_geometry.h"

static float* values = nullptr;  // four runs of count + 1 floats
static int cachedCount = 0;

DiscTable DiscTableFor(int n)
{
    if (n < 1) return DiscTable{0, nullptr, nullptr, nullptr, nullptr};
    if (n != cachedCount) {
        free(values);
        // Cleared before allocating, so that after a failure the next call tries again.
        cachedCount = 0;
        values = static_cast<float*>(malloc(4 * ((size_t)n + 1) * sizeof(float)));
        if (!values) return DiscTable{0, nullptr, nullptr, nullptr, nullptr};
        float* run = values;
        for (int i = 0; i <= n; ++i) {
            // Both ends are stored: azimuth spans a full turn, polar half of one. For n = 4, entry
            // 1 holds pi / 2 and pi / 4.
            float azimuth = discTwoPi * (float)i / (float)n, polar = (float)i * discPi / (float)n;
            run[i] = cosf(azimuth);
            run[n + 1 + i] = sinf(azimuth);
            run[2 * (n + 1) + i] = sinf(polar);
            run[3 * (n + 1) + i] = cosf(polar);
        }
        cachedCount = n;
    }
    size_t stride = (size_t)n + 1;
    return DiscTable{n, values, values + stride, values + 2 * stride, values + 3 * stride};
}
