// Reads BMP files through the platform's image loader; keeps no state.
#pragma once

#include "image/image_record.h"

struct BmpLoader {
    static int Load(const char* path, ImageRecord* record);
    // Takes ownership of bitmap: returns it if it is 24-bit already, else a
    // 24-bit copy of its picture (deleting it), or null.
    static HBITMAP ConvertTo24BitDib(HBITMAP bitmap);
    // Fills pixels and sizes of a record that holds a 24-bit bitmap and no pixels.
    static int DibToImageRecord(ImageRecord* record);
};
