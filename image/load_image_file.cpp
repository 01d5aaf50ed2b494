#include "image/load_image_file.h"

#include <string.h>

#include "image/bmp_loader.h"
#include "image/dds_loader.h"
#include "image/file_buffer.h"
#include "image/jpeg_loader.h"
#include "image/pcx_loader.h"
#include "image/png_loader.h"
#include "image/pnm_loader.h"
#include "image/psd_loader.h"
#include "image/tga_loader.h"

// ASCII-only, so the match never depends on the process's locale.
static int SameTextIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? (char)(*a + 32) : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? (char)(*b + 32) : *b;
        if (x != y) return 0;
        if (!x) return 1;
    }
}

template <typename Loader>
static int LoadWith(const char* path, ImageRecord* record)
{
    Loader loader;  // its destructor frees whatever file bytes a load left
    return loader.Load(path, record);
}

int LoadImageFile(const char* path, ImageRecord* record)
{
    if (!path || !path[0]) return 0;
    char name[256] = {0};
    FileNameFromPath(name, path);
    const char* dot = strchr(name, '.');
    const char* extension = dot ? dot + 1 : "";
    if (SameTextIgnoringCase(extension, "bmp")) return BmpLoader::Load(path, record);
    if (SameTextIgnoringCase(extension, "pcx")) return LoadWith<PcxLoader>(path, record);
    if (SameTextIgnoringCase(extension, "tga")) return LoadWith<TgaLoader>(path, record);
    if (SameTextIgnoringCase(extension, "dds")) return LoadWith<DdsLoader>(path, record);
    if (SameTextIgnoringCase(extension, "psd")) return LoadWith<PsdLoader>(path, record);
    if (SameTextIgnoringCase(extension, "ppm") || SameTextIgnoringCase(extension, "pbm") ||
        SameTextIgnoringCase(extension, "pgm"))
        return LoadWith<PnmLoader>(path, record);
    if (SameTextIgnoringCase(extension, "png")) return LoadWith<PngLoader>(path, record);
    if (SameTextIgnoringCase(extension, "jpg") || SameTextIgnoringCase(extension, "jpeg"))
        return LoadWith<JpegLoader>(path, record);
    return 0;
}
