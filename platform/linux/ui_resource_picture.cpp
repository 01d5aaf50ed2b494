// Embedded BMP resources as FLTK images: the About logo of the picture
// control and the window icons. The bytes are our own, but they go through
// the same checked decoder as any file LoadImageA reads.
#include <FL/Fl_RGB_Image.H>
#include <math.h>
#include <stdlib.h>
#include <string.h>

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

// The fourth bytes of a 32-bit BMP's pixels as an alpha channel, top row
// first, laid into the picture's red, green, blue rows; null when the file
// has none (other depths) or leaves them all zero (no alpha meant).
static unsigned char* WithAlpha(const BmpInfo& info, const unsigned char* bytes, const unsigned char* rgb)
{
    if (info.bitCount != 32 || info.compression != BI_RGB) return nullptr;
    size_t width = (size_t)info.width, height = (size_t)info.height;
    if (info.dataSize < width * height * 4) return nullptr;
    int anyAlpha = 0;
    for (size_t i = 0; i < width * height && !anyAlpha; i++) anyAlpha = bytes[info.dataOffset + 4 * i + 3] != 0;
    if (!anyAlpha) return nullptr;
    unsigned char* rgba = new unsigned char[width * height * 4];
    for (size_t y = 0; y < height; y++) {
        size_t fileRow = info.topDown ? y : height - 1 - y;
        const unsigned char* alpha = bytes + info.dataOffset + fileRow * width * 4 + 3;
        for (size_t x = 0; x < width; x++) {
            memcpy(rgba + (y * width + x) * 4, rgb + (y * width + x) * 3, 3);
            rgba[(y * width + x) * 4 + 3] = alpha[4 * x];
        }
    }
    return rgba;
}

Fl_RGB_Image* UiPictureOfBmp(const unsigned char* bytes, size_t size, int maxSide)
{
    BmpInfo info;
    if (!ReadBmpInfo(bytes, size, &info) || info.width > maxSide || info.height > maxSide)
        return nullptr;
    uint8_t* rows = nullptr;
    if (!DecodeBmp(bytes, size, &info, &rows)) return nullptr;
    unsigned char* rgb = RgbTopDown(info, rows);
    unsigned char* rgba = WithAlpha(info, bytes, rgb);
    if (rgba) delete[] rgb;
    Fl_RGB_Image* picture = rgba ? new Fl_RGB_Image(rgba, info.width, info.height, 4)
                                 : new Fl_RGB_Image(rgb, info.width, info.height, 3);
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
