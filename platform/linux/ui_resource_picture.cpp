// Embedded BMP resources as FLTK images: the About logo of the picture
// control and the window icons. The bytes are our own, but they go through
// the same checked decoder as any file LoadImageA reads.
#include <FL/Fl_RGB_Image.H>
#include <math.h>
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

// The bitmap at its smallest embedded width times the scale: the nearest
// larger size embedded, resampled smoothly to that width.
Fl_RGB_Image* UiLoadScaledResourceBitmap(int id, double scale)
{
    enum { MAX_PICTURE_SIZE = 1024 };
    const ResourceImage* smallest = nullptr;
    for (int i = 0; i < ResourceImageCount(); i++) {
        const ResourceImage* image = ResourceImageAt(i);
        if (image && image->id == id && (!smallest || image->width < smallest->width)) smallest = image;
    }
    if (!smallest) return nullptr;
    int wanted = (int)lround(smallest->width * scale);
    const ResourceImage* source = smallest;
    for (int i = 0; i < ResourceImageCount(); i++) {
        const ResourceImage* image = ResourceImageAt(i);
        if (!image || image->id != id) continue;
        int fits = image->width >= wanted, sourceFits = source->width >= wanted;
        if ((fits && (!sourceFits || image->width < source->width)) || (!fits && !sourceFits && image->width > source->width))
            source = image;
    }
    Fl_RGB_Image* picture = UiPictureOfBmp(source->bytes, source->size, MAX_PICTURE_SIZE);
    if (!picture || picture->w() == wanted || wanted < 1 || wanted > MAX_PICTURE_SIZE) return picture;
    int height = (int)lround((double)picture->h() * wanted / picture->w());
    Fl_RGB_Scaling previous = Fl_Image::RGB_scaling();
    Fl_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
    Fl_RGB_Image* resized = static_cast<Fl_RGB_Image*>(picture->copy(wanted, height < 1 ? 1 : height));
    Fl_Image::RGB_scaling(previous);
    delete picture;
    return resized;
}
