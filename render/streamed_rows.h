// A picture's rows drawn a strip at a time on several threads and written
// as they come, in the file's order: BMP from the bottom row, PNG and
// Radiance from the top. Only a few strips are held at once, never the
// whole picture (OpenEXR, which its library codes in memory, is drawn a
// band of rows at a time).
#pragma once

#include <stdint.h>

#include "platform/failure.h"
#include "render/float_output.h"

// Where the rows come from: row top (0 is the picture's top row) as width
// B, G, R triples, or, for a source in linear light, as width R, G, B
// floats. Either draw may be called for any row on any thread at once.
struct RowSource {
    int32_t width, height;
    int32_t threads;  // as RenderSettings::threads: 0 for one per core
    void (*bgrRow)(const void* context, int32_t top, unsigned char* bgr);  // null for linear light
    void (*floatRow)(const void* context, int32_t top, float* rgb);        // null for 8 bits
    const void* context;
};

// Writes source's picture at path in the format its name asks for: 8 bits
// as BMP, or PNG by the name; linear light (with floatOutput) as Radiance
// or OpenEXR by the name, or through floatOutput's exposure and the sRGB
// curve as BMP or PNG. 1 when the file is in place; 0 with the cause
// (FailureSizeOutOfRange for an 8-bit picture a BMP file cannot hold,
// FailureMapNoMemory for the strips, the coder's, the write's), the old
// file untouched.
[[nodiscard]] int WriteRowsStreamed(const char* path, const RowSource& source,
                                    const FloatOutputOptions* floatOutput, Failure* failure);
