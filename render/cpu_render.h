// The sphere map drawn on the CPU, with no GL, no display and no driver:
// rows in bands spread over threads, each pixel computed on its own, so the
// bytes do not depend on how many threads ran.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/float_image.h"
#include "platform/failure.h"
#include "platform/worker_threads.h"
#include "render/environment.h"
#include "render/render_settings.h"

enum CpuRenderLimits : int32_t {
    MaxCpuOutputSize = 16384,
    MaxCpuSamples = 16,
    MaxCpuThreads = MaxWorkerThreads,
};

// 1 when the CPU renderer takes settings (width and height 1 to
// MaxCpuOutputSize, samples 1 to MaxCpuSamples, a known projection) and
// rows of rowSize bytes; 0 with the cause otherwise.
[[nodiscard]] int CpuSettingsAllowed(const RenderSettings& settings, size_t rowSize, Failure* failure);

// Fills height rows, bottom row first, rowSize bytes apart (at least
// 3 x width), blue, green, red per pixel, the bytes after the last pixel 0.
// 1 when drawn; 0 with the cause (settings out of range, a tessellation
// above the disc's limit, no memory for the disc).
[[nodiscard]] int RenderSphereMapCpu(const RenderSettings& settings, const Environment& environment,
                                     unsigned char* bits, size_t rowSize, Failure* failure);

// The same map in linear light into map, a width x height float picture
// (top row first, R, G, B), from an environment whose colours are linear
// light (render/float_environment.h). The cause as above, or
// FailureRowsTooShort for a map not of the settings' size.
[[nodiscard]] int RenderSphereMapCpuFloat(const RenderSettings& settings, const Environment& environment,
                                          FloatImage* map, Failure* failure);

// The same rows one at a time, for writers that take a picture's rows as
// they are drawn: the settings checked and the classic map's tables built
// once (0 with the cause, as above), then any row on any thread. top
// counts from the picture's top row; a row is width B, G, R triples or
// width R, G, B floats of linear light.
struct CpuMapRows;
[[nodiscard]] int PrepareCpuMapRows(const RenderSettings& settings, const Environment& environment,
                                    CpuMapRows** rows, Failure* failure);
void DrawCpuMapRow(const CpuMapRows* rows, int32_t top, unsigned char* bgr);
void DrawCpuMapFloatRow(const CpuMapRows* rows, int32_t top, float* rgb);
void ReleaseCpuMapRows(CpuMapRows* rows);

// The threads a render with settings.threads would start, the calling one
// included.
[[nodiscard]] int32_t CpuRenderThreads(int32_t requested);
