// The sphere map drawn on the CPU, with no GL, no display and no driver:
// rows in bands spread over threads, each pixel computed on its own, so the
// bytes do not depend on how many threads ran.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "render/environment.h"
#include "render/sphere_projection.h"

enum CpuRenderLimits : int32_t {
    MaxCpuOutputSize = 16384,
    MaxCpuSamples = 16,
    MaxCpuThreads = 256,
};

struct CpuRenderSettings {
    int32_t width, height;  // 1 to MaxCpuOutputSize
    int32_t tessellation;   // the classic disc's rings and sectors
    int32_t fillCorners;    // 1: the corners outside the disc are filled
    SphereProjection projection;
    int32_t samples;  // samples x samples per pixel, averaged
    int32_t threads;  // 0: one per core
};

// Fills height rows, bottom row first, rowSize bytes apart (at least
// 3 x width), blue, green, red per pixel, the bytes after the last pixel 0.
// 1 when drawn; 0 with the cause in message (settings out of range, no
// memory for the disc).
int RenderSphereMapCpu(const CpuRenderSettings& settings, const Environment& environment, unsigned char* bits,
                       size_t rowSize, char* message, size_t messageSize);

// The threads a render with settings.threads would start, the calling one
// included.
int32_t CpuRenderThreads(int32_t requested);
