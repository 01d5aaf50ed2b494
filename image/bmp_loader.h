#pragma once

#include "image/image_record.h"

// Reads BMP files through the platform's image loader; keeps no state.
struct BmpLoader {
    static int Load(const char* path, ImageRecord* record);
};
