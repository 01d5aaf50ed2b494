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
static int LoadWith(const char* path, ImageRecord* record, Failure* failure)
{
    Loader loader;  // its destructor frees whatever file bytes a load left
    if (loader.Load(path, record)) return 1;
    return Fail(failure, loader.failure.code);
}

// The extension of the path's last piece (split at "\" and "/", trailing
// separators ignored): what follows its last ".", or "" when it has none.
// Read in place, so a path of any length is served.
static void ExtensionOf(const char* path, char* extension, size_t capacity)
{
    const char* end = path + strlen(path);
    while (end > path && (end[-1] == '/' || end[-1] == '\\')) --end;
    const char* start = end;
    while (start > path && start[-1] != '/' && start[-1] != '\\') --start;
    const char* dot = nullptr;
    for (const char* p = start; p < end; ++p)
        if (*p == '.') dot = p;
    extension[0] = 0;
    if (!dot || (size_t)(end - dot - 1) >= capacity) return;
    memcpy(extension, dot + 1, (size_t)(end - dot - 1));
    extension[end - dot - 1] = 0;
}

static int LoadByExtension(const char* path, ImageRecord* record, Failure* failure)
{
    if (!path || !path[0]) return Fail(failure, FailureNotFound);
    char extension[8];
    ExtensionOf(path, extension, sizeof extension);
    if (SameTextIgnoringCase(extension, "bmp")) return BmpLoader::Load(path, record, failure);
    if (SameTextIgnoringCase(extension, "pcx")) return LoadWith<PcxLoader>(path, record, failure);
    if (SameTextIgnoringCase(extension, "tga")) return LoadWith<TgaLoader>(path, record, failure);
    if (SameTextIgnoringCase(extension, "dds")) return LoadWith<DdsLoader>(path, record, failure);
    if (SameTextIgnoringCase(extension, "psd")) return LoadWith<PsdLoader>(path, record, failure);
    if (SameTextIgnoringCase(extension, "ppm") || SameTextIgnoringCase(extension, "pbm") ||
        SameTextIgnoringCase(extension, "pgm"))
        return LoadWith<PnmLoader>(path, record, failure);
    if (SameTextIgnoringCase(extension, "png")) return LoadWith<PngLoader>(path, record, failure);
    if (SameTextIgnoringCase(extension, "jpg") || SameTextIgnoringCase(extension, "jpeg"))
        return LoadWith<JpegLoader>(path, record, failure);
    return Fail(failure, FailureUnsupported);
}

int LoadImageFile(const char* path, ImageRecord* record, Failure* failure)
{
    Failure cause = {};
    if (LoadByExtension(path, record, &cause)) return 1;
    // A loader that failed without naming a cause met bytes it could not use.
    return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
}
