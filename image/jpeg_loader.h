// JPEG, baseline or progressive (arithmetic coding too), grey, YCbCr, RGB,
// CMYK or YCCK, decoded by libjpeg-turbo. An EXIF orientation is not
// applied: a face is taken as stored. Every pixel comes out opaque.
#pragma once

#include "image/file_buffer.h"
#include "image/image_record.h"

struct JpegLoader : FileBuffer {
    [[nodiscard]] int Load(const char* path, ImageRecord* record);
    // Decodes the file bytes already held by the buffer and empties it.
    [[nodiscard]] int Decode(ImageRecord* record);
};
