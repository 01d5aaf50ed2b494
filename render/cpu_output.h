// One sphere map drawn on the CPU and written as its rows are drawn, a few
// strips at a time (render/streamed_rows.h): BMP, or PNG for a path ending
// in ".png".
#pragma once

#include "platform/failure.h"
#include "render/environment.h"

// Draws the map of environment with generation.settings, as the GL pass
// draws it with them, and writes it at path. 1 when written; 0 with the
// cause: the renderer's (CpuSettingsAllowed, the classic map's tables), the
// writer's (render/streamed_rows.h).
[[nodiscard]] int WriteSphereMapCpu(const char* path, const Environment& environment, Failure* failure);
