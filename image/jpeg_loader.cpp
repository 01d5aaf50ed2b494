#include "image/jpeg_loader.h"

#include <stdlib.h>
#include <string.h>
#include <turbojpeg.h>

#include "image/checked_size.h"
#include "image/image_limits.h"
#include "image/jpeg_scan_work.h"

namespace {

// A warning (data missing or damaged, which the library would paint grey)
// fails the load like an error: a face is used whole or not at all. The
// scan limit refuses progressive files made of endless tiny scans.
const int kDecodeFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// CMYK JPEGs store their samples inverted (the Adobe convention, which
// Photoshop and libjpeg itself follow), so each colour is the product of
// the stored colour sample and the stored black sample.
void CmykToOpaqueRgb(unsigned char* pixels, size_t texels)
{
    for (size_t i = 0; i < texels; ++i) {
        unsigned char* p = pixels + 4 * i;
        unsigned k = p[3];
        StoreOpaquePixel(p, (unsigned char)((p[0] * k + 127) / 255), (unsigned char)((p[1] * k + 127) / 255),
                         (unsigned char)((p[2] * k + 127) / 255));
    }
}

// The library reports every failure as text only; out of memory and the
// scan limit are causes of their own, not damage. (Its own allocations say
// "Memory allocation failure", libjpeg's "Insufficient memory (case N)".)
FailureCode DecodeFailure(tjhandle decoder)
{
    const char* text = tjGetErrorStr2(decoder);
    if (!text) return FailureDamaged;
    if (strstr(text, "Insufficient memory") || strstr(text, "Memory allocation failure")) return FailureNoMemory;
    if (strstr(text, "more than 500 scans")) return FailureTooManyScans;
    return FailureDamaged;
}

int DecodeWith(tjhandle decoder, const unsigned char* data, uint32_t size, RowPlacement placement,
               ImageRecord* record, Failure* failure)
{
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder, data, size, &width, &height, &subsampling, &colorspace) != 0)
        return Fail(failure, DecodeFailure(decoder));
    CountDecodeBytes(JpegCoefficientBytes(data, size));
    if (!ImageSizeAllowed(width, height, failure)) return 0;
    if (JpegBlockVisits(data, size) > kMostJpegBlockVisits) return Fail(failure, FailureTooComplex);
    unsigned char* pixels = AllocateRgba(width, height, 0, failure);
    if (!pixels) return 0;
    // CMYK decodes only to CMYK; its four bytes a pixel become RGBA in place.
    int cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    // The library writes the rows in either order, not right to left: a
    // mirror is left to a pass afterwards.
    int flags = kDecodeFlags | (placement.flipped ? TJFLAG_BOTTOMUP : 0);
    if (tjDecompress2(decoder, data, size, pixels, width, width * 4, height, cmyk ? TJPF_CMYK : TJPF_RGBA, flags) !=
        0) {
        free(pixels);
        return Fail(failure, DecodeFailure(decoder));
    }
    if (cmyk) CmykToOpaqueRgb(pixels, (size_t)width * height);
    AdoptPixels(record, pixels, width, height);
    record->placement = RowPlacement{0, placement.flipped};
    return 1;
}

}  // namespace

int JpegLoader::Decode(ImageRecord* record)
{
    int ok = 0;
    if (tjhandle decoder = tjInitDecompress()) {
        ok = DecodeWith(decoder, data, size, placement, record, &failure);
        tjDestroy(decoder);
    } else {
        Fail(&failure, FailureNoMemory);
    }
    Reset();
    return ok;
}

int JpegLoader::Load(const char* path, ImageRecord* record)
{
    // What decoding holds beside the pixels depends on the scans, which may
    // lie anywhere in the file.
    sizeInHead = 0;
    return LoadThroughBuffer(this, path, record);
}
