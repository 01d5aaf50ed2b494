#pragma once

#include <stdint.h>

#include "image/file_buffer.h"
#include "image/image_record.h"

// Photoshop documents, 8 bits per channel: only the merged image at the end
// of the file is read, raw or PackBits-compressed, one plane per channel.
struct PsdLoader : FileBuffer {
    int32_t colorMode;
    uint32_t width;
    uint32_t height;
    int32_t depth;
    uint32_t planeSize;
    int32_t channelCount;
    unsigned char** planes;
    unsigned char palette[256][3];
    int32_t planesInFile;  // 1 when the planes are raw data inside the file bytes

    PsdLoader();
    ~PsdLoader();
    PsdLoader(const PsdLoader&) = delete;
    PsdLoader& operator=(const PsdLoader&) = delete;

    [[nodiscard]] int Load(const char* path, ImageRecord* image);
    [[nodiscard]] int Decode(ImageRecord* image);
    int AllocatePlaneTable(int32_t mode, int32_t bits, uint32_t columns, uint32_t rows, int32_t channels);
    int AllocatePlanes(int32_t mode, int32_t bits, uint32_t columns, uint32_t rows, int32_t channels);
    int ReadRawPlanes(uint32_t columns, uint32_t rows, int32_t channels);
    int ReadRlePlanes(uint32_t columns, uint32_t rows, int32_t channels);
    void ReleasePlanes();
    int ConvertToImage(ImageRecord* image);
};
