// One sphere map drawn on the CPU in linear light, for HDR faces or an HDR
// output: written as Radiance or OpenEXR when the output's name asks for
// one, otherwise through the exposure and the sRGB curve as 8-bit BMP or
// PNG rows.
#pragma once

#include "image/exr_writer.h"
#include "platform/failure.h"
#include "render/environment.h"

struct FloatOutputOptions {
    double exposure;         // EV: linear values times 2^EV before an 8-bit output's curve
    ExrPrecision precision;  // an OpenEXR output's channels
};

// Draws the map of environment (linear light: render/float_environment.h)
// with generation.settings and writes it at path as its rows are drawn
// (render/streamed_rows.h). 1 when written; 0 with the cause: the
// renderer's, the writer's (for OpenEXR, which takes the whole float map,
// its size against the memory budget).
[[nodiscard]] int WriteSphereMapFloat(const char* path, const Environment& environment,
                                      const FloatOutputOptions& options, Failure* failure);
