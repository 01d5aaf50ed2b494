// Sizes made from a file's numbers: every product is formed in 64 bits and
// checked before anything is allocated from it, so no header can make a
// size wrap. The image limit (image_limits.h) bounds the picture; these
// bound the buffers a loader derives from it.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

// a x b, or a x b x c, into *product when it fits 32 bits unsigned; 0 with
// *product untouched otherwise.
[[nodiscard]] int CheckedProduct32(uint64_t a, uint64_t b, uint32_t* product);
[[nodiscard]] int CheckedProduct32(uint64_t a, uint64_t b, uint64_t c, uint32_t* product);

// The RGBA pixels (4 bytes each, rows packed) of a width x height image
// whose byte size fits 32 bits and whose row stride fits a signed 32-bit
// int: from malloc, or zero-filled from calloc when cleared is 1. Null with
// the cause in failure: too large, or out of memory.
[[nodiscard]] unsigned char* AllocateRgba(int64_t width, int64_t height, int cleared, Failure* failure);
