// Float pictures as OpenEXR files: R, G, B in half floats (the usual form of
// light probes, 6 bytes a pixel) or, on request, 32-bit floats, scanlines,
// encoded in memory by the OpenEXR library and written through the atomic
// file writer.
#pragma once

#include <stddef.h>

#include "image/float_image.h"
#include "platform/failure.h"

enum ExrPrecision {
    ExrHalf = 0,
    ExrFloat,
};

// The whole file in *data (malloc'd, the caller frees it) and its size.
[[nodiscard]] int EncodeExr(const FloatImage& image, ExrPrecision precision, unsigned char** data, size_t* size,
              Failure* failure);
// Encodes and writes image at path; 0 with the cause, the old file untouched.
[[nodiscard]] int WriteExrFile(const char* path, const FloatImage& image, ExrPrecision precision, Failure* failure);
