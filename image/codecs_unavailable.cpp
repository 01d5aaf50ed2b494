// Stand-ins for builds without libspng and libjpeg-turbo: the format table
// has no PNG or JPEG row, so such faces fail as an unsupported format, and
// a PNG output is not written, saying so (and leaving errno saying so to
// callers that read it).
#include <errno.h>

#include "image/codec_formats.h"
#include "image/png_writer.h"

const ImageFormat* CodecFormats(int* count)
{
    *count = 0;
    return nullptr;
}

static int CannotWritePng(Failure* failure)
{
    errno = ENOSYS;
    return FailWithSystemError(failure, FailureCodecUnavailable, ENOSYS);
}

int WritePngFile(const char*, const unsigned char*, int32_t, int32_t, uint32_t, Failure* failure)
{
    return CannotWritePng(failure);
}

int WritePngBitmap(const char*, HBITMAP, Failure* failure) { return CannotWritePng(failure); }
