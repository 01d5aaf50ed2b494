/*
 * Owns the pixel memory of packed RGB float pictures and mirrors, flips or fills them in place. A
 * picture's bytes are taken from the float budget before its pixels are allocated, and
 * ReleaseFloatImage gives both back, using the byteSize stored by AdoptFloatPixels. Each
 * reservation therefore has to end in an adopted picture or in ReturnFloatBytes, or the budget
 * stays short.
 */
#include "image/float_image.h"

#include <stdlib.h>

#include "image/float_budget.h"
#include "image/image_limits.h"
#include "image/srgb.h"
#include "platform/large_buffer.h"

int ReserveFloatImage(int64_t width, int64_t height, Failure* failure)
{
    if (width < 1 || height < 1) return FailWithSize(failure, FailureNoPixels, (int32_t)width, (int32_t)height);
    if (!ImageSizeAllowed(width, height, failure)) return 0;
    // Both sides are at most MaxImageSide here, so the narrowing to int32_t loses nothing and the
    // byte product cannot overflow.
    return ReserveFloatBytes(FloatImageBytes(width, height), (int32_t)width, (int32_t)height, failure);
}

int AllocateFloatImage(FloatImage* image, int64_t width, int64_t height, Failure* failure)
{
    ReleaseFloatImage(image);
    if (!ReserveFloatImage(width, height, failure)) return 0;
    uint64_t bytes = FloatImageBytes(width, height);
    // A count too large for size_t becomes null, so it takes the same path as a failed allocation
    // and returns its reservation.
    float* pixels = bytes <= SIZE_MAX ? static_cast<float*>(AllocateLargeBuffer((size_t)bytes)) : nullptr;
    if (!pixels) {
        ReturnFloatBytes(bytes);
        return Fail(failure, FailureNoMemory);
    }
    AdoptFloatPixels(image, pixels, (int32_t)width, (int32_t)height);
    return 1;
}

void AdoptFloatPixels(FloatImage* image, float* pixels, int32_t width, int32_t height)
{
    // Overwrites the old pointer without freeing it, so image must be empty.
    image->pixels = pixels;
    image->width = width;
    image->height = height;
    image->byteSize = FloatImageBytes(width, height);
}

void ReleaseFloatImage(FloatImage* image)
{
    if (image->pixels) {
        free(image->pixels);
        ReturnFloatBytes(image->byteSize);
    }
    *image = FloatImage{};
}

static void SwapPixels(float* a, float* b)
{
    for (int c = 0; c < 3; ++c) {
        float t = a[c];
        a[c] = b[c];
        b[c] = t;
    }
}

void MirrorFloatRows(FloatImage* image)
{
    if (!image->pixels) return;
    size_t width = (size_t)image->width;
    for (size_t y = 0; y < (size_t)image->height; ++y) {
        float* row = image->pixels + y * width * 3;
        // Half the width, rounded down, leaves an odd row's middle pixel alone: width 5 swaps 0
        // with 4 and 1 with 3.
        for (size_t x = 0; x < width / 2; ++x) SwapPixels(row + 3 * x, row + 3 * (width - 1 - x));
    }
}

void FlipFloatRows(FloatImage* image)
{
    if (!image->pixels) return;
    size_t rowFloats = (size_t)image->width * 3, height = (size_t)image->height;
    for (size_t y = 0; y < height / 2; ++y) {
        float* top = image->pixels + y * rowFloats;
        float* bottom = image->pixels + (height - 1 - y) * rowFloats;
        for (size_t i = 0; i < rowFloats; i += 3) SwapPixels(top + i, bottom + i);
    }
}

int FloatFromRecord(const ImageRecord& record, FloatImage* image, Failure* failure)
{
    if (!record.pixels) return Fail(failure, FailureNoPixels);
    if (!AllocateFloatImage(image, record.width, record.height, failure)) return 0;
    size_t count = (size_t)record.width * (size_t)record.height;
    for (size_t i = 0; i < count; ++i) {
        // With width 4, i = 6 is row 1, column 2; stride steps the rows, which need not be packed.
        const unsigned char* p = record.pixels + (size_t)(i / (size_t)record.width) * (size_t)record.stride +
                                 4 * (i % (size_t)record.width);
        for (int c = 0; c < 3; ++c) image->pixels[3 * i + c] = SrgbByteToLinear(p[c]);
    }
    return 1;
}
