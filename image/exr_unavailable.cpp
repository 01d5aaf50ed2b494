// A build without OpenEXR (Windows: no distribution builds it for mingw):
// .exr files are refused as unsupported, with that cause.
#include "image/exr_reader.h"
#include "image/exr_writer.h"

static const char kNoOpenExr[] = "this build has no OpenEXR";

// The image is released first, so that whatever it held before, the caller finds it empty after
// the refusal.
int DecodeExr(const unsigned char*, size_t, FloatImage* image, Failure* failure)
{
    ReleaseFloatImage(image);
    Fail(failure, FailureUnsupported);
    // A text already in what is kept, and a null failure is allowed.
    if (failure && !failure->what) failure->what = kNoOpenExr;
    return 0;
}

// Refuses without looking at the picture or the precision; data and size are cleared, so a caller
// has nothing to free.
int EncodeExr(const FloatImage&, ExrPrecision, unsigned char** data, size_t* size, Failure* failure)
{
    *data = nullptr;
    *size = 0;
    Fail(failure, FailureCodecUnavailable);
    if (failure && !failure->what) failure->what = kNoOpenExr;
    return 0;
}

// Nothing is written at the path, and data stays null.
int WriteExrFile(const char*, const FloatImage& image, ExrPrecision precision, Failure* failure)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    return EncodeExr(image, precision, &data, &size, failure);
}

// The band function is never called: an empty picture and any precision serve, since EncodeExr
// ignores both.
int EncodeExrBands(int32_t, int32_t, ExrPrecision, ExrFloatBand, const void*, unsigned char** data, size_t* size,
                   Failure* failure)
{
    return EncodeExr(FloatImage{}, ExrHalf, data, size, failure);
}

int WriteExrBands(const char*, int32_t, int32_t, ExrPrecision, ExrFloatBand, const void*, Failure* failure)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    return EncodeExr(FloatImage{}, ExrHalf, &data, &size, failure);
}
