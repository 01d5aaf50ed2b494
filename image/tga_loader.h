#pragma once

#include "image/file_buffer.h"
#include "image/image_record.h"

struct TgaLoader : FileBuffer {
    int Load(const char* path, ImageRecord* record);
};
