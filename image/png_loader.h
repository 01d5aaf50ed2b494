// PNG of every colour type and bit depth, interlaced or not, decoded by
// libspng: grey, grey and alpha, palette, RGB and RGBA, 16-bit samples
// reduced to 8. The colour is taken as stored and every pixel comes out
// opaque, as with the other loaders.
#pragma once

#include "image/file_buffer.h"
#include "image/image_record.h"

struct PngLoader : FileBuffer {
    [[nodiscard]] int Load(const char* path, ImageRecord* record);
    // Decodes the file bytes already held by the buffer and empties it.
    [[nodiscard]] int Decode(ImageRecord* record);
};
