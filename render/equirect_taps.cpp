#include "render/equirect_taps.h"

#include <math.h>

// The texel at column x, row y, with rows beyond either pole taken from the
// other side of the pole: half a turn round, counted back from the edge.
static EquirectTap TapAt(int32_t width, int32_t height, int64_t x, int64_t y)
{
    if (y < 0) {
        y = -1 - y;
        x += width / 2;
    } else if (y >= height) {
        y = 2 * (int64_t)height - 1 - y;
        x += width / 2;
    }
    if (y < 0) y = 0;
    if (y >= height) y = height - 1;
    x %= width;
    if (x < 0) x += width;
    return EquirectTap{x, y};
}

void EquirectTapsAt(int32_t width, int32_t height, const float direction[3], EquirectTap taps[4], float* across,
                    float* down)
{
    double x = direction[0], y = direction[1], z = direction[2];
    double longitude = atan2(x, -z);                 // 0 at Front, growing towards Right
    double latitude = atan2(y, sqrt(x * x + z * z));  // pi / 2 straight up
    double u = (longitude / (2.0 * M_PI) + 0.5) * width - 0.5;
    double v = (0.5 - latitude / M_PI) * height - 0.5;
    double column = floor(u), row = floor(v);
    *across = (float)(u - column);
    *down = (float)(v - row);
    int64_t cx = (int64_t)column, cy = (int64_t)row;
    taps[0] = TapAt(width, height, cx, cy);
    taps[1] = TapAt(width, height, cx + 1, cy);
    taps[2] = TapAt(width, height, cx, cy + 1);
    taps[3] = TapAt(width, height, cx + 1, cy + 1);
}
