// An equirectangular (latitude-longitude) panorama as an environment, sampled
// directly: no cube faces are made from it.
#pragma once

#include "image/image_record.h"
#include "render/environment.h"

// 1 when a picture of this size is a whole panorama: twice as wide as high.
[[nodiscard]] int IsEquirectSize(int32_t width, int32_t height);

// The panorama's centre looks towards Front, its left and right edges
// towards Back, its top row straight up. Lookups are bilinear between texel
// centres, wrapping around horizontally and across the poles (the row beyond
// the top is the top row half a turn away), so neither the Back meridian nor
// a pole shows a seam. The panorama must outlive the environment.
[[nodiscard]] Environment EquirectEnvironment(const ImageRecord* panorama);
