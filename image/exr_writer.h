// Float pictures as OpenEXR files: R, G, B in half floats (the usual form of
// light probes, 6 bytes a pixel) or, on request, 32-bit floats, scanlines,
// encoded in memory by the OpenEXR library and written through the atomic
// file writer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/float_image.h"
#include "platform/failure.h"

enum ExrPrecision {
    ExrHalf = 0,
    ExrFloat,
};

// The whole file in *data (malloc'd, the caller frees it) and its size.
[[nodiscard]] int EncodeExr(const FloatImage& image, ExrPrecision precision, unsigned char** data, size_t* size,
              Failure* failure);
// The same for a picture drawn a band of rows at a time, so the whole float
// picture is never held (the coded file is, in memory, since the library
// writes its table of offsets last): band gives rows first to first + rows
// - 1 (top first, width R, G, B floats each), written into scratch (room
// for the rows) or taken from wherever they are.
typedef const float* (*ExrFloatBand)(const void* context, int32_t first, int32_t rows, float* scratch);
[[nodiscard]] int EncodeExrBands(int32_t width, int32_t height, ExrPrecision precision, ExrFloatBand band,
                                 const void* context, unsigned char** data, size_t* size, Failure* failure);
[[nodiscard]] int WriteExrBands(const char* path, int32_t width, int32_t height, ExrPrecision precision,
                                ExrFloatBand band, const void* context, Failure* failure);
// Encodes and writes image at path; 0 with the cause, the old file untouched.
[[nodiscard]] int WriteExrFile(const char* path, const FloatImage& image, ExrPrecision precision, Failure* failure);
