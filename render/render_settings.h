// One generation's request: the settings both renderers read, filled by the
// desktop program's dialog and by lumivex-cli, with the defaults of both.
#pragma once

#include <stdint.h>

#include "render/output_options.h"
#include "render/sphere_projection.h"

struct RenderSettings {
    int32_t fillCorners;   // 1: the corners outside the disc are filled
    int32_t tessellation;  // rings and sectors of the classic disc
    int32_t width, height; // the map's size in pixels
    // The CPU renderer's own; the GL pass draws one sample of the classic
    // map a pixel, on as many threads as the GL takes.
    SphereProjection projection;
    int32_t samples;  // samples x samples a pixel, averaged
    int32_t threads;  // 0: one per core
    ProbeView view;   // mirror-ball and angular: mirrored as a light probe, or the fisheye view
};

// Every run starts from these: the dialog's first values and lumivex-cli's
// when an option is not given.
inline constexpr RenderSettings defaultRenderSettings = {
    1, DefaultTessellation, DefaultOutputSize, DefaultOutputSize, ProjectionClassic, 1, 0, ProbeMirrored,
};
