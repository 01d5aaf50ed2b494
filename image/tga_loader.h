// Truevision TGA: uncompressed and run-length encoded true colour of 16, 24
// or 32 bits, no colour map. Every pixel comes out opaque.
#pragma once

#include "image/file_buffer.h"
#include "image/image_record.h"

struct TgaLoader : FileBuffer {
    [[nodiscard]] int Load(const char* path, ImageRecord* record);
    // Decodes the file bytes already held by the buffer and empties it.
    [[nodiscard]] int Decode(ImageRecord* record);
};
