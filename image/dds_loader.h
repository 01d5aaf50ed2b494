#pragma once

#include "image/file_buffer.h"
#include "image/image_record.h"

// Reads the top-level image of an uncompressed, DXT1, DXT3 or DXT5 DDS file
// into opaque RGBA pixels. 1 on success; 0 on every failure, with no pixel
// buffer left in the record.
struct DdsLoader : FileBuffer {
    [[nodiscard]] int Load(const char* path, ImageRecord* record);
    // Decodes the file bytes already held by the buffer and empties it.
    [[nodiscard]] int Decode(ImageRecord* record);
};
