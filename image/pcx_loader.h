// ZSoft PCX of 8 bits per sample: one plane of palette indices with the
// 256-colour palette at the end of the file, or three planes of red, green
// and blue. Every pixel comes out opaque.
#pragma once

#include <stdint.h>

#include "image/file_buffer.h"
#include "image/image_record.h"

struct PcxHeader {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bitsPerSample;
    uint16_t xmin;
    uint16_t ymin;
    uint16_t xmax;
    uint16_t ymax;
    uint8_t planeCount;
    uint16_t bytesPerLine;
    int32_t width;   // xmax - xmin + 1
    int32_t height;  // ymax - ymin + 1
};

struct PcxLoader : FileBuffer {
    [[nodiscard]] int Load(const char* path, ImageRecord* record);
    // Decodes the file bytes already held by the buffer and empties it.
    [[nodiscard]] int Decode(ImageRecord* record);
    int DecodeRgbPlanes(ImageRecord* record, const PcxHeader& header);
    int DecodePalettedImage(ImageRecord* record, const PcxHeader& header);
};
