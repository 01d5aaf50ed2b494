// ZSoft PCX of 8 bits per sample: one plane of palette indices with the
// 256-colour palette at the end of the file, or three planes of red, green
// and blue. Every pixel comes out opaque.
#pragma once

#include "image/file_buffer.h"
#include "image/image_record.h"

struct PcxLoader : FileBuffer {
    [[nodiscard]] int Load(const char* path, ImageRecord* record);
    // Decodes the file bytes already held by the buffer and empties it.
    [[nodiscard]] int Decode(ImageRecord* record);
};
