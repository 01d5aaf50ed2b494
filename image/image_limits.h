// The largest image any load may produce. Checked on the header's numbers
// before any image-sized allocation, so a few bytes that declare a huge
// picture cost nothing. The limit is on pixels, not on the side, since a
// strip of six faces is six times as wide as it is high.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

enum ImageLimit : int64_t {
    MaxImageSide = 65535,
    MaxImagePixels = 16384LL * 16384LL,  // 1 GiB of RGBA
};

// 1 when width x height is a loadable image; 0 otherwise, with the cause in
// failure (too large, or damaged for a side below 1).
[[nodiscard]] int ImageSizeAllowed(int64_t width, int64_t height, Failure* failure);

// Lowers the pixel limit for the rest of the process (never raises it): the
// fuzz targets run every header through the same check with a limit their
// memory allows, instead of skipping the large ones.
void LowerImagePixelLimit(int64_t pixels);
