// One sphere map drawn on the CPU straight into the bytes of its BMP file,
// which then go to disk through the atomic writer (or, for a path ending in
// ".png", are encoded as a PNG file).
#pragma once

#include <stddef.h>

#include "render/cpu_render.h"

// 1 when the file was written; 0 with the cause in message (no memory for
// the file, a size the BMP format cannot hold, the render's own causes, or
// the write itself).
int WriteSphereMapCpu(const char* path, const CpuRenderSettings& settings, const Environment& environment,
                      char* message, size_t messageSize);
