// The formats libspng (with libdeflate) and libjpeg-turbo decode, as rows of
// the format table.
#include "image/codec_formats.h"

#include "image/jpeg_loader.h"
#include "image/png_loader.h"

// Fields are positional and must keep ImageFormat's order. PNG names a float loader where JPEG has
// null.
static const ImageFormat kCodecFormats[] = {
    {{"png", nullptr}, "PNG files", "PNG", "libspng, libdeflate",
     "every colour type and depth (16-bit reduced to 8, kept in linear light), palettes, interlaced",
     LoadWithLoader<PngLoader>, LoadPngFloat, 0, LoadPlacedWithLoader<PngLoader>},
    {{"jpg", "jpeg"}, "JPEG files", "JPEG", "libjpeg-turbo",
     "baseline, progressive, arithmetic; grey, YCbCr, CMYK (Adobe, inverted)", LoadWithLoader<JpegLoader>,
     nullptr, 0, LoadPlacedWithLoader<JpegLoader>},
};

// The count comes from the array itself, so an added row is included; the rows are static and not
// the caller's to free.
const ImageFormat* CodecFormats(int* count)
{
    *count = (int)(sizeof kCodecFormats / sizeof kCodecFormats[0]);
    return kCodecFormats;
}
