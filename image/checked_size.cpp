/*
 * Guards the 32-bit sizes of image buffers: the three-factor product chains two checked pairs, and
 * the RGBA allocation passes both its byte count and its stride through these checks before asking
 * for memory.
 */
#include "image/checked_size.h"

#include <stdlib.h>

#include "platform/large_buffer.h"

int CheckedProduct32(uint64_t a, uint64_t b, uint32_t* product)
{
    // Dividing keeps the test itself from wrapping: for a = 65536 the limit is 65535, so b = 65536
    // is refused.
    if (a != 0 && b > UINT32_MAX / a) return 0;
    *product = (uint32_t)(a * b);
    return 1;
}

int CheckedProduct32(uint64_t a, uint64_t b, uint64_t c, uint32_t* product)
{
    uint32_t ab = 0;
    return CheckedProduct32(a, b, &ab) && CheckedProduct32(ab, c, product);
}

unsigned char* AllocateRgba(int64_t width, int64_t height, int cleared, Failure* failure)
{
    uint32_t bytes = 0, stride = 0;
    // The stride needs its own check: 600000000 x 1 pixels fit 32 bits as 2400000000 bytes, yet
    // that row exceeds INT32_MAX.
    if (width < 0 || height < 0 || !CheckedProduct32((uint64_t)width, (uint64_t)height, 4, &bytes) ||
        !CheckedProduct32((uint64_t)width, 4, &stride) || stride > INT32_MAX) {
        Fail(failure, FailureTooLarge);
        return nullptr;
    }
    void* pixels = cleared ? AllocateClearedLargeBuffer(bytes) : AllocateLargeBuffer(bytes);
    if (!pixels) Fail(failure, FailureNoMemory);
    return static_cast<unsigned char*>(pixels);
}
