// OpenEXR pictures, decoded by the OpenEXR library (3.x) from the file's
// bytes: half, float or 32-bit unsigned channels; R, G, B (any missing one
// reads 0, alpha is left out) or luminance Y alone (not with chroma RY,
// BY); scanline or tiled (the top level of a tiled file); every
// compression the library has. The data window is the picture.
#pragma once

#include <stddef.h>

#include "image/float_image.h"
#include "platform/failure.h"

// Decodes size bytes into an empty image. On failure the image stays empty
// and the cause is recorded: damaged, unsupported (no colour channels, deep
// data), too large, over the memory budget, out of memory.
[[nodiscard]] int DecodeExr(const unsigned char* data, size_t size, FloatImage* image, Failure* failure);
