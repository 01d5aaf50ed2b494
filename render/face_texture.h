// One prepared face read the way GL_LINEAR reads a texture: bilinear between
// the four nearest texel centres, coordinates held to the edge texels.
#pragma once

#include <stdint.h>

#include "image/image_record.h"

struct FaceTexel {
    float rgb[3];  // 0..255
    float alpha;   // 0..1
};

// The two texel columns (or rows) and the weight of the second, at texture
// coordinate s of a face n texels across, held to the edge texels: GL_LINEAR's
// taps, for faces of any pixel type.
void FaceTaps(float s, int32_t n, int32_t* first, int32_t* second, float* weight);

// (s, t) in [0, 1], t = 0 at the first row of the buffer. The outermost
// texels' alpha was cleared when the face was prepared (the GL pass fades
// faces out there); their alpha is taken from the texel one step inwards, so
// an opaque face reads opaque right up to its edge.
void SampleFace(const ImageRecord& face, float s, float t, FaceTexel* out);
