#pragma once

#include "image/file_buffer.h"
#include "image/image_record.h"

struct PsdLoader : FileBuffer {
    int Load(const char* path, ImageRecord* record);
};
