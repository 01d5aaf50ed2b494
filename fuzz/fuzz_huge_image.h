// Headers that rightly ask for huge images from a few bytes: PCX data may
// end early (the rest is black) and run-length BMP data may end the bitmap
// at once, so such files load by design. The fuzz targets skip them to stay
// within the fuzzer's memory limit and keep runs quick; nothing else is skipped.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/linux/bmp_decode.h"

namespace fuzz_huge_image {

// Small enough that whole-image work, the common case for such files, keeps
// the runs quick.
const uint64_t kMostBytes = 8u << 20;

inline bool PcxAsksForHugeImage(const uint8_t* data, size_t size)
{
    if (size < 12) return false;
    auto u16 = [&](size_t at) { return (int64_t)(data[at] | data[at + 1] << 8); };
    int64_t width = u16(8) - u16(4) + 1, height = u16(10) - u16(6) + 1;
    return width > 0 && height > 0 && (uint64_t)(width * height) * 4 > kMostBytes;
}

// Read by the decoder's own header code.
inline bool BmpAsksForHugeImage(const uint8_t* data, size_t size)
{
    BmpInfo info;
    if (!ReadBmpInfo(data, size, &info)) return false;
    return info.imageBytes > kMostBytes || (uint64_t)info.width * (uint64_t)info.height * 4 > kMostBytes;
}

}  // namespace fuzz_huge_image
