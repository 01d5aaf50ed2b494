// Pictures other than the sphere map made from any environment: a panorama,
// a cross or strip of faces, six face files, a DDS cube map. Each pixel
// looks its direction up through the environment (bilinear, each lookup on
// the face the direction falls on, so no face edge shows a seam), n x n
// samples a pixel; a face made at its own size from cube faces repeats them
// pixel for pixel.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/cube_layout.h"
#include "platform/failure.h"
#include "render/environment.h"
#include "render/float_output.h"

// Where an output's pixels look. (x, y) is a point of the picture in pixels,
// y from its top row; 0 for a point that shows nothing (black).
typedef int (*DirectionAtPoint)(const void* context, double x, double y, float direction[3]);

struct RemapJob {
    const Environment* environment;
    int32_t width, height;
    int32_t samples;  // n x n a pixel
    int32_t threads;  // 0: one per core
    DirectionAtPoint directionAt;
    const void* context;
};

// Fills job.height rows of bits, bottom row first, rowSize bytes apart,
// blue, green, red per pixel, the bytes after the last pixel 0.
void RenderRemapped(const RemapJob& job, unsigned char* bits, size_t rowSize);

// Draws job's picture and writes it at path: 8-bit as BMP, or PNG by the
// name; with floatOutput (an environment in linear light), as Radiance or
// OpenEXR by the name, or through its exposure and the sRGB curve. 1 when
// written; 0 with the cause.
[[nodiscard]] int WriteRemapped(const char* path, const RemapJob& job, const FloatOutputOptions* floatOutput,
                                Failure* failure);

// The direction of point (u, v) of face (CubeFace), u and v 0 to 1 across
// and down the face as Lumivex takes a face (seen from the cube's centre,
// before any preparation).
void FaceDirection(int face, double u, double v, float direction[3]);
// The directions of one face picture of faceSize pixels: a DirectionAtPoint
// whose context is a FacePicture.
struct FacePicture {
    int face;
    int32_t faceSize;
};
int FacePictureDirection(const void* context, double x, double y, float direction[3]);

// What every output shares: the environment and how it is sampled, and
// for an environment in linear light how its pictures are written (null:
// 8-bit; the DDS cube map and face files are 8-bit only).
struct OutputJob {
    const Environment* environment;
    int32_t samples, threads;
    const FloatOutputOptions* floatOutput;
};

// An equirectangular panorama, width x height (2:1): its centre Front, x to
// the right turning right, its top row straight up. BMP, or PNG by the name.
[[nodiscard]] int WriteEquirectOutput(const char* path, const OutputJob& job, int32_t width, int32_t height,
                                      Failure* failure);

// One picture of layout (the cells --cross reads), faces of faceSize pixels;
// the empty cells of a cross black.
[[nodiscard]] int WriteLayoutOutput(const char* path, const OutputJob& job, CubeLayout layout, int32_t faceSize,
                                    Failure* failure);

// A DDS cube map: uncompressed 32-bit BGRA, one level, faces +X -X +Y -Y +Z
// -Z (Right Left Top Bottom Front Back) as --cubemap reads them.
[[nodiscard]] int WriteDdsCubeOutput(const char* path, const OutputJob& job, int32_t faceSize, Failure* failure);

// Six face files at paths (CubeFace order), BMP or PNG by each name.
[[nodiscard]] int WriteFaceFiles(const char* const paths[6], const OutputJob& job, int32_t faceSize,
                                 Failure* failure);
