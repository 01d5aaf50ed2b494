// The HDR formats as rows of the format table: Radiance RGBE through
// stb_image, OpenEXR through the OpenEXR library (in a build without it the
// row stays and its loads fail as unsupported, saying that the build has no
// OpenEXR). Their rows load in linear light (loadFloat); their 8-bit loads,
// for everything that takes 8-bit pictures (the desktop program's faces,
// decode), give the sRGB encoding of the values at 0 EV, clipped to 1.
#pragma once

#include "image/format_table.h"

// The rows and, in count, how many there are.
[[nodiscard]] const ImageFormat* HdrFormats(int* count);
