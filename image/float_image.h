// The decoded form of an HDR picture: linear RGB in 32-bit floats, top row
// first, rows packed. Radiance and OpenEXR files decode into it, 8-bit and
// 16-bit pictures are turned into it when they are mixed into a float
// output, and the float sphere map is drawn into it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/image_record.h"
#include "platform/failure.h"

struct FloatImage {
    float* pixels;  // owned; width x height x 3 floats: R, G, B
    int32_t width;
    int32_t height;
    uint64_t byteSize;  // counted against the float memory budget while held
};

// The bytes a width x height float picture takes.
inline uint64_t FloatImageBytes(int64_t width, int64_t height) { return (uint64_t)width * (uint64_t)height * 12u; }

// Checks the size against the image limit and the memory budget, then
// allocates (uninitialised) pixels for a width x height picture into an
// empty image. 0 with the cause otherwise, the image left empty.
[[nodiscard]] int AllocateFloatImage(FloatImage* image, int64_t width, int64_t height, Failure* failure);
// The size checks alone, and the budget taken for pixels that another
// allocator will make (a library that allocates its own result); the bytes
// are given back by ReleaseFloatImage once the image holds them, or by
// ReturnFloatBytes if the allocation does not happen.
[[nodiscard]] int ReserveFloatImage(int64_t width, int64_t height, Failure* failure);
// Gives image pixels of a reserved width x height picture, allocated with malloc.
void AdoptFloatPixels(FloatImage* image, float* pixels, int32_t width, int32_t height);
void ReleaseFloatImage(FloatImage* image);

// The preparations of the 8-bit faces, in place and with no allocation:
// each row reversed, the rows in reverse order.
void MirrorFloatRows(FloatImage* image);
void FlipFloatRows(FloatImage* image);

// An 8-bit picture (sRGB-encoded by convention) as linear light; record
// keeps its pixels.
[[nodiscard]] int FloatFromRecord(const ImageRecord& record, FloatImage* image, Failure* failure);
