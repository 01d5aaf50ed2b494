#include "image/float_load.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "image/exr_reader.h"
#include "image/radiance_reader.h"
#include "platform/file_read.h"

typedef int (*FloatDecoder)(const unsigned char* data, size_t size, FloatImage* image, Failure* failure);

static FloatDecoder DecoderFor(const char* path)
{
    if (!path) return nullptr;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    const char* dot = strrchr(name, '.');
    if (!dot) return nullptr;
    if (strcasecmp(dot, ".hdr") == 0 || strcasecmp(dot, ".pic") == 0) return DecodeRadiance;
    if (strcasecmp(dot, ".exr") == 0) return DecodeExr;
    return nullptr;
}

int IsFloatImagePath(const char* path) { return DecoderFor(path) != nullptr; }

int LoadFloatImageFile(const char* path, FloatImage* image, Failure* failure)
{
    ReleaseFloatImage(image);
    FloatDecoder decode = DecoderFor(path);
    if (!decode) return Fail(failure, FailureUnsupported);
    unsigned char* data = nullptr;
    uint32_t size = 0;
    if (!ReadWholeFileBytes(path, &data, &size, failure)) return 0;
    int ok = decode(data, size, image, failure);
    free(data);
    return ok;
}
