// The fields of the 128-byte DDS header that decoding uses.
#pragma once

#include <stdint.h>

enum : uint32_t {
    kDdsHeaderBytes = 128,
    kDdsLinearSizeFlag = 0x80000,
    kFourCcDxt1 = 0x31545844,  // "DXT1" read little-endian
    kFourCcDxt3 = 0x33545844,
    kFourCcDxt5 = 0x35545844,
};

struct DdsHeader {
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t pitchOrLinearSize;
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
};

// Reads the fields from the 128 header bytes; 0 unless the magic is "DDS "
// and the fourCC is 0, "DXT1", "DXT3" or "DXT5".
[[nodiscard]] int ParseDdsHeader(const unsigned char* bytes, DdsHeader* header);
