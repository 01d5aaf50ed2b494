// PNG of every colour type and bit depth, interlaced or not (its chunks read
// by libspng, its image data inflated by libdeflate and unfiltered here):
// grey, grey and alpha, palette, RGB and RGBA, 16-bit samples
// reduced to 8 (kept whole in linear light: DecodeFloat). The colour is
// taken as stored and every pixel comes out opaque, as with the other loaders.
#pragma once

#include "image/file_buffer.h"
#include "image/float_image.h"
#include "image/image_record.h"

struct PngLoader : FileBuffer {
    [[nodiscard]] int Load(const char* path, ImageRecord* record);
    // Decodes the file bytes already held by the buffer and empties it.
    [[nodiscard]] int Decode(ImageRecord* record);
    // The same into linear light, decoded from sRGB with all 16 bits of a
    // 16-bit file; alpha is dropped.
    [[nodiscard]] int DecodeFloat(FloatImage* image);
};

// A PNG file in linear light: the format table's float load of PNG.
[[nodiscard]] int LoadPngFloat(const char* path, FloatImage* image, Failure* failure);
