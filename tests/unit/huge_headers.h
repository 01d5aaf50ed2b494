// A few bytes per format whose header declares a picture past the size
// limit; each format's other fields are sound, so only the size refuses it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace huge_headers {

using Bytes = std::vector<uint8_t>;

inline void Le(Bytes* b, size_t at, uint32_t value, int bytes)
{
    if (b->size() < at + bytes) b->resize(at + bytes);
    for (int i = 0; i < bytes; ++i) (*b)[at + i] = (uint8_t)(value >> (8 * i));
}

inline void Be(Bytes* b, size_t at, uint32_t value, int bytes)
{
    if (b->size() < at + bytes) b->resize(at + bytes);
    for (int i = 0; i < bytes; ++i) (*b)[at + i] = (uint8_t)(value >> (8 * (bytes - 1 - i)));
}

// Run-length 8-bit, 32767 x 32767, whose data ends the bitmap at once: the
// decoder would leave every pixel black. 1080 bytes in all.
inline Bytes Bmp()
{
    Bytes b(54 + 1024 + 2, 0);
    b[0] = 'B';
    b[1] = 'M';
    Le(&b, 2, (uint32_t)b.size(), 4);
    Le(&b, 10, 54 + 1024, 4);
    Le(&b, 14, 40, 4);
    Le(&b, 18, 32767, 4);
    Le(&b, 22, 32767, 4);
    Le(&b, 26, 1, 2);
    Le(&b, 28, 8, 2);
    Le(&b, 30, 1, 4);
    Le(&b, 34, 2, 4);
    b[54 + 1024 + 1] = 1;  // end of bitmap
    return b;
}

// RGB planes, 32767 x 32767, a few bytes of runs; the rest would be black.
inline Bytes Pcx()
{
    Bytes b(128 + 4, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    Le(&b, 8, 32766, 2);
    Le(&b, 10, 32766, 2);
    b[65] = 3;
    Le(&b, 66, 32768, 2);
    return b;
}

// Uncompressed 32-bit, 32767 x 32767, with a linear size of a few bytes.
inline Bytes Dds()
{
    Bytes b(128 + 16, 0);
    b[0] = 'D';
    b[1] = 'D';
    b[2] = 'S';
    b[3] = ' ';
    Le(&b, 4, 124, 4);
    Le(&b, 8, 0x81007, 4);  // caps, height, width, pixel format, linear size
    Le(&b, 12, 32767, 4);
    Le(&b, 16, 32767, 4);
    Le(&b, 20, 16, 4);
    Le(&b, 76, 32, 4);
    Le(&b, 80, 0x41, 4);
    Le(&b, 88, 32, 4);
    Le(&b, 92, 0xFF0000, 4);
    Le(&b, 96, 0xFF00, 4);
    Le(&b, 100, 0xFF, 4);
    Le(&b, 104, 0xFF000000u, 4);
    return b;
}

// Run-length 24-bit, 65535 x 65535: each side is allowed, their product is not.
inline Bytes Tga()
{
    Bytes b(18 + 4, 0);
    b[2] = 10;
    Le(&b, 12, 65535, 2);
    Le(&b, 14, 65535, 2);
    b[16] = 24;
    return b;
}

// RGB, 8 bits, 30000 x 30000 (the format's own largest), nothing after the header.
inline Bytes Psd()
{
    Bytes b(26 + 12, 0);
    b[0] = '8';
    b[1] = 'B';
    b[2] = 'P';
    b[3] = 'S';
    Be(&b, 4, 1, 2);
    Be(&b, 12, 3, 2);
    Be(&b, 14, 30000, 4);
    Be(&b, 18, 30000, 4);
    Be(&b, 22, 8, 2);
    Be(&b, 24, 3, 2);
    return b;
}

inline uint32_t Crc32(const uint8_t* bytes, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// RGB, 8 bits, 32767 x 32767: the header chunk and the end, no image data.
inline Bytes Png()
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Be(&b, 8, 13, 4);
    const char* type = "IHDR";
    b.insert(b.end(), type, type + 4);
    Be(&b, 16, 32767, 4);
    Be(&b, 20, 32767, 4);
    b.insert(b.end(), {8, 2, 0, 0, 0});
    Be(&b, 29, Crc32(&b[12], 17), 4);
    const uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    b.insert(b.end(), end, end + sizeof end);
    return b;
}

// A baseline frame of 65000 x 65000 and a scan header: no tables, no data.
inline Bytes Jpeg()
{
    return {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0xFD, 0xE8, 0xFD, 0xE8, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0,
            0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 63, 0, 0, 0, 0, 0, 0xFF, 0xD9};
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Every format's huge header, by the extension that reaches its loader.
struct HugeCase {
    const char* extension;
    Bytes bytes;
};

inline std::vector<HugeCase> AllFormats()
{
    return {
        {"bmp", Bmp()},
        {"pcx", Pcx()},
        {"dds", Dds()},
        {"tga", Tga()},
        {"psd", Psd()},
        {"png", Png()},
        {"jpg", Jpeg()},
        {"ppm", Text("P6\n32767 32767\n255\n")},
        {"pgm", Text("P5\n99999999999 2\n255\n")},
    };
}

}  // namespace huge_headers
