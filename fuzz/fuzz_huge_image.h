// Headers that rightly ask for huge images from a few bytes: PCX data may
// end early (the rest is black), run-length BMP data may end the bitmap at
// once, and short uncompressed DDS data and short PNM rasters load too, so
// such files load by design. The fuzz targets skip them to stay within the
// fuzzer's memory limit and keep runs quick; nothing else is skipped.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/pnm_loader.h"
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

inline uint32_t U32At(const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24; }

// Block data is checked against the file before allocating, so DXT headers
// are never skipped.
inline bool DdsAsksForHugeImage(const uint8_t* data, size_t size)
{
    if (size < 128 || U32At(data + 84) != 0) return false;
    return (uint64_t)U32At(data + 12) * U32At(data + 16) > (64u << 20);
}

// The header is read by the loader's own code from the input file.
inline bool PnmAsksForHugeImage(const char* path)
{
    PnmLoader probe;
    if (!probe.ReadWholeFile(path) || probe.size < 2 || probe.data[0] != 'P') return false;
    int kind = probe.data[1] - '0';
    if (kind < 1 || kind > 6) return false;
    probe.position = 2;
    if (!probe.ReadHeader(kind != 1 && kind != 4, kind == 3 || kind == 6 ? 3 : 1)) return false;
    return (uint64_t)probe.width * (uint64_t)probe.height * 4 > (64u << 20);
}

}  // namespace fuzz_huge_image
