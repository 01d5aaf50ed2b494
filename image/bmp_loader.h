// Reads BMP files through the platform's image loader; keeps no state.
#pragma once

#include "image/image_record.h"
#include "platform/failure.h"

struct BmpLoader {
    [[nodiscard]] static int Load(const char* path, ImageRecord* record, Failure* failure);
    // Load with the rows laid out as placement asks, turned as they are converted.
    [[nodiscard]] static int LoadPlaced(const char* path, RowPlacement placement, ImageRecord* record,
                                        Failure* failure);
    // Takes ownership of bitmap: returns it if it is 24-bit already, else a
    // 24-bit copy of its picture (deleting it), or null.
    [[nodiscard]] static HBITMAP ConvertTo24BitDib(HBITMAP bitmap);
    // Fills pixels and sizes of a record that holds a 24-bit bitmap and no
    // pixels; 0 otherwise (out of memory recorded in failure).
    [[nodiscard]] static int DibToImageRecord(ImageRecord* record, Failure* failure);
    // The same with the rows laid out as placement asks.
    [[nodiscard]] static int DibToPlacedRecord(ImageRecord* record, RowPlacement placement, Failure* failure);
};
