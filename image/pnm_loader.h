#pragma once

#include <stdint.h>

#include "image/file_buffer.h"
#include "image/image_record.h"

// Portable bitmaps, greymaps and pixmaps, plain ("P1" to "P3") and raw ("P4"
// to "P6"); the variant comes from the magic, and samples are kept as
// stored, one byte each, never scaled by the max value.
struct PnmLoader : FileBuffer {
    int32_t kind;
    int32_t width;
    int32_t height;
    uint32_t sampleCount;
    unsigned char* samples;
    int32_t samplesInFile;  // 1 when samples is a raw raster inside the file bytes

    PnmLoader();
    ~PnmLoader();
    PnmLoader(const PnmLoader&) = delete;
    PnmLoader& operator=(const PnmLoader&) = delete;

    [[nodiscard]] int Load(const char* path, ImageRecord* image);
    [[nodiscard]] int Decode(ImageRecord* image);
    int ReadPlainBitmap();
    int ReadPlainGreymap();
    int ReadPlainPixmap();
    int ReadRawBitmap();
    int ReadRawGreymap();
    int ReadRawPixmap();
    int ConvertToImage(ImageRecord* image);
    void ReleaseSamples();
    // One line into a 256-byte buffer: at most 255 characters and a zero.
    int ReadLine(char* line);
    // The header of the current variant: dimensions and, where the variant
    // has one, the max value; sets the sizes but allocates nothing.
    int ReadHeader(int hasMaxValue, int samplesPerPixel);
};
