// Stand-ins for builds without libspng and libjpeg-turbo: PNG and JPEG
// faces fail as an unsupported format, and a PNG output is not written.
#include "image/jpeg_loader.h"
#include "image/load_failure.h"
#include "image/png_loader.h"
#include "image/png_writer.h"

static int Unsupported(FileBuffer* buffer, ImageRecord* record)
{
    ReleaseImage(record);
    buffer->Reset();
    SetLoadFailure(LoadFailureUnsupported);
    return 0;
}

int PngLoader::Decode(ImageRecord* record) { return Unsupported(this, record); }
int PngLoader::Load(const char*, ImageRecord* record) { return Unsupported(this, record); }
int JpegLoader::Decode(ImageRecord* record) { return Unsupported(this, record); }
int JpegLoader::Load(const char*, ImageRecord* record) { return Unsupported(this, record); }

int WritePngFile(const char*, const unsigned char*, int32_t, int32_t, uint32_t) { return 0; }
int WritePngBitmap(const char*, HBITMAP) { return 0; }
