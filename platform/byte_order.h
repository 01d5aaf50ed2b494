// Multi-byte values of file formats, read and written a byte at a time in
// the file's order, so that neither the host's byte order nor the
// alignment of the bytes matters. Little-endian: BMP, TGA, PCX, DDS and the
// resource files; big-endian: PSD and PNG.
#pragma once

#include <stdint.h>

inline uint16_t LittleEndian16(const unsigned char* b) { return (uint16_t)(b[0] | (b[1] << 8)); }

inline uint32_t LittleEndian32(const unsigned char* b)
{
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

inline uint16_t BigEndian16(const unsigned char* b) { return (uint16_t)((b[0] << 8) | b[1]); }

inline uint32_t BigEndian32(const unsigned char* b)
{
    return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | (uint32_t)b[3];
}

inline void PutLittleEndian16(unsigned char* b, uint32_t value)
{
    b[0] = (unsigned char)value;
    b[1] = (unsigned char)(value >> 8);
}

inline void PutLittleEndian32(unsigned char* b, uint32_t value)
{
    PutLittleEndian16(b, value & 0xFFFF);
    PutLittleEndian16(b + 2, value >> 16);
}

inline void PutBigEndian32(unsigned char* b, uint32_t value)
{
    b[0] = (unsigned char)(value >> 24);
    b[1] = (unsigned char)(value >> 16);
    b[2] = (unsigned char)(value >> 8);
    b[3] = (unsigned char)value;
}
