// Embedded BMP resources as FLTK images: the About logo of the picture
// control and the window icons. The bytes are our own, but they go through
// the same checked decoder as any file LoadImageA reads.
#include <FL/Fl_RGB_Image.H>
#include <stdlib.h>

#include "platform/linux/bmp_decode.h"
#include "platform/linux/ui_dialog.h"
#include "platform/linux/ui_internal.h"
#include "platform/resources.h"

// The decoder's blue, green, red rows (bottom row first, padded) as the
// toolkit's red, green, blue rows, top row first.
static unsigned char* RgbTopDown(const BmpInfo& info, const uint8_t* rows)
{
    size_t width = (size_t)info.width;
    unsigned char* rgb = new unsigned char[width * (size_t)info.height * 3];
    for (int32_t y = 0; y < info.height; y++) {
        const uint8_t* row = rows + (size_t)info.rowBytes * (size_t)(info.height - 1 - y);
        unsigned char* out = rgb + (size_t)y * width * 3;
        for (size_t x = 0; x < width; x++) {
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return rgb;
}

Fl_RGB_Image* UiPictureOfBmp(const unsigned char* bytes, size_t size, int maxSide)
{
    BmpInfo info;
    if (!ReadBmpInfo(bytes, size, &info) || info.width > maxSide || info.height > maxSide)
        return nullptr;
    uint8_t* rows = nullptr;
    if (!DecodeBmp(bytes, size, &info, &rows)) return nullptr;
    Fl_RGB_Image* picture = new Fl_RGB_Image(RgbTopDown(info, rows), info.width, info.height, 3);
    picture->alloc_array = 1;  // the image frees the pixels
    free(rows);
    return picture;
}

Fl_RGB_Image* UiLoadResourceBitmap(int id)
{
    enum { MAX_PICTURE_SIZE = 1024 };
    const ResourceImage* resource = FindResourceImage(id, 0);
    return resource ? UiPictureOfBmp(resource->bytes, resource->size, MAX_PICTURE_SIZE) : nullptr;
}
