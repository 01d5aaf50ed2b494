#pragma once

#include "image/file_buffer.h"
#include "image/image_record.h"

struct DdsLoader : FileBuffer {
    int Load(const char* path, ImageRecord* record);
};
