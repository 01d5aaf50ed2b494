/*
 * Supplies the format rows for Radiance and OpenEXR, each with a float load and an 8-bit load. The
 * float load reads the whole file into memory and hands the bytes to the format's decoder. The
 * 8-bit load runs that same float load and encodes the result to sRGB, so both start from the same
 * decoded values.
 */
#include "image/hdr_formats.h"

#include <stdlib.h>

#include "image/exr_reader.h"
#include "image/float_image.h"
#include "image/image_limits.h"
#include "image/radiance_reader.h"
#include "image/srgb.h"
#include "platform/file_read.h"

namespace {

// The shape shared by both decoders, which lets LoadFloatWith keep the reading and freeing in one
// place.
typedef int (*FloatDecoder)(const unsigned char* data, size_t size, FloatImage* image, Failure* failure);

// Read through the one input seam, which refuses pipes and devices before
// anything is read, then decoded from the bytes.
int LoadFloatWith(FloatDecoder decode, const char* path, FloatImage* image, Failure* failure)
{
    ReleaseFloatImage(image);
    unsigned char* data = nullptr;
    uint32_t size = 0;
    if (!path || !ReadWholeFileBytes(path, &data, &size, failure)) return 0;
    // Counted before decoding, because an open size probe stops adding bytes once the decoder's
    // size check has recorded a size.
    CountDecodeBytes(size);
    int ok = decode(data, size, image, failure);
    // The file's bytes are freed whether or not decoding worked.
    free(data);
    return ok;
}

int LoadRadianceFloat(const char* path, FloatImage* image, Failure* failure)
{
    return LoadFloatWith(DecodeRadiance, path, image, failure);
}

int LoadExrFloat(const char* path, FloatImage* image, Failure* failure)
{
    return LoadFloatWith(DecodeExr, path, image, failure);
}

int RecordFromFloat(const FloatImage& image, ImageRecord* record, Failure* failure)
{
    // Counts pixels: each takes three floats from the source and four bytes in the record.
    size_t count = (size_t)image.width * (size_t)image.height;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(count * 4));
    if (!pixels) return Fail(failure, FailureNoMemory);
    for (size_t i = 0; i < count; ++i)
        StoreOpaquePixel(pixels + 4 * i, LinearToSrgbByte(image.pixels[3 * i]), LinearToSrgbByte(image.pixels[3 * i + 1]),
                         LinearToSrgbByte(image.pixels[3 * i + 2]));
    AdoptPixels(record, pixels, image.width, image.height);
    return 1;
}

// Taking the loader as a template argument gives each instance the plain signature that a row's
// load pointer needs.
template <int (*LoadFloat)(const char*, FloatImage*, Failure*)>
int LoadAsRecord(const char* path, ImageRecord* record, Failure* failure)
{
    ReleaseImage(record);
    FloatImage image = {};
    int ok = LoadFloat(path, &image, failure) && RecordFromFloat(image, record, failure);
    // Reached after a failure too, so floats already decoded are returned to the budget even when
    // the 8-bit allocation fails.
    ReleaseFloatImage(&image);
    return ok;
}

const ImageFormat kHdrFormats[] = {
    {{"hdr", "pic"}, "Radiance HDR files", "Radiance RGBE", "stb_image",
     "flat and run-length scanlines, all eight orientations", LoadAsRecord<LoadRadianceFloat>, LoadRadianceFloat, 1},
    {{"exr", nullptr}, "OpenEXR files", "OpenEXR", "the OpenEXR library",
     "half and float channels; RGB, RGBA, Y; scanline and tiled; every compression",
     LoadAsRecord<LoadExrFloat>, LoadExrFloat, 1},
};

}  // namespace

const ImageFormat* HdrFormats(int* count)
{
    *count = (int)(sizeof kHdrFormats / sizeof kHdrFormats[0]);
    return kHdrFormats;
}
