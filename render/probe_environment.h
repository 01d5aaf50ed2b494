// A light probe as an environment: a square picture of a mirrored ball or an
// angular map, the disc inscribed in the square, in the light-probe
// convention of render/sphere_projection.h (Front at the centre, Top up,
// Left right of the centre).
#pragma once

#include "image/float_image.h"
#include "image/image_record.h"
#include "render/environment.h"
#include "render/sphere_projection.h"

struct ProbeSource {
    const ImageRecord* picture;  // 8-bit, or null
    const FloatImage* floats;    // linear light, or null
    SphereProjection projection;  // ProjectionMirrorBall or ProjectionAngular
    ProbeView view;
};

// 1 when a picture of this size can hold a probe: square.
[[nodiscard]] int IsProbeSize(int32_t width, int32_t height);

// Lookups are bilinear. Near the rim a probe has no detail (a mirrored ball
// squeezes everything behind it into its last pixels; a photograph's rim
// meets the background), so a direction whose point lies less than a pixel
// from the rim takes the colour one pixel inside it, along the same radius:
// nothing outside the disc is ever read. The source and its picture must
// outlive the environment.
[[nodiscard]] Environment ProbeEnvironment(const ProbeSource* source);
