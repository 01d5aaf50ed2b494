// The BMP decoding behind LoadImageA: the file's bytes in, 24-bit rows out,
// blue, green, red, bottom row first, each row padded to a multiple of 4
// bytes (the layout of a 24-bit bottom-up DIB section). Pure: no GDI, no I/O.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct BmpInfo {
    int32_t width;     // pixels per row, at least 1
    int32_t height;    // number of rows, at least 1
    int topDown;       // the file stores its top row first
    uint32_t bitCount;
    uint32_t compression;  // BI_RGB, BI_RLE8, BI_RLE4 or BI_BITFIELDS
    uint32_t masks[3];     // red, green, blue masks of 16- and 32-bit pixels
    uint32_t paletteCount;  // colours the file's palette holds (at most 256)
    uint8_t palette[256][3];  // blue, green, red; unused entries black
    size_t dataOffset;  // first byte of the pixel data
    size_t dataSize;    // bytes of pixel data the decoder may read
    uint32_t rowBytes;  // output row size: 3 x width rounded up to 4
    uint32_t imageBytes;  // rowBytes x height
};

// Reads and checks the headers and palette: 1 when the file is one we decode
// and holds the pixel data its headers declare (run-length data excepted,
// which may end early), with every size below 2^32 bytes.
int ReadBmpInfo(const uint8_t* bytes, size_t size, BmpInfo* info);

// Decodes the pixels into rows (info.imageBytes bytes). 1 on success.
int DecodeBmpRows(const uint8_t* bytes, size_t size, const BmpInfo& info, uint8_t* rows);

// Both steps into a new buffer that the caller frees with free().
int DecodeBmp(const uint8_t* bytes, size_t size, BmpInfo* info, uint8_t** rows);
