// Stand-ins for builds without libspng and libjpeg-turbo: PNG and JPEG
// faces fail as an unsupported format, and a PNG output is not written,
// saying so (and leaving errno saying so to callers that read it).
#include <errno.h>

#include "image/jpeg_loader.h"
#include "image/png_loader.h"
#include "image/png_writer.h"

static int Unsupported(FileBuffer* buffer, ImageRecord* record)
{
    ReleaseImage(record);
    buffer->Reset();
    return Fail(&buffer->failure, FailureUnsupported);
}

static int CannotWritePng(Failure* failure)
{
    errno = ENOSYS;
    return FailWithSystemError(failure, FailureCodecUnavailable, ENOSYS);
}

int PngLoader::Decode(ImageRecord* record) { return Unsupported(this, record); }
int PngLoader::Load(const char*, ImageRecord* record) { return Unsupported(this, record); }
int JpegLoader::Decode(ImageRecord* record) { return Unsupported(this, record); }
int JpegLoader::Load(const char*, ImageRecord* record) { return Unsupported(this, record); }

int WritePngFile(const char*, const unsigned char*, int32_t, int32_t, uint32_t, Failure* failure)
{
    return CannotWritePng(failure);
}
int WritePngBitmap(const char*, HBITMAP, Failure* failure) { return CannotWritePng(failure); }
