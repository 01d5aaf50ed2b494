// What the render pass reads on every frame. The desktop program points
// renderOptions at its settings record, so a changed box shows in the next
// preview frame; lumivex-cli points it at a record of its own.
#pragma once

#include <stdint.h>

struct RenderOptions {
    int32_t fillCorners;   // 1: the corners outside the disc are filled
    int32_t tessellation;  // rings and sectors of the disc
};

// Null draws no disc and no corners.
extern const RenderOptions* renderOptions;
