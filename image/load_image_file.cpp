#include "image/load_image_file.h"

#include "image/format_table.h"

#include <stdlib.h>

#include "platform/regular_file.h"

// The read seam opens the file without blocking and reads nothing.
FailureCode NoDecoderCause(const char* path)
{
    unsigned char* bytes = nullptr;
    size_t size = 0;
    Failure cause = {};
    if (ReadRegularFileStart(path, 0, &bytes, &size, &cause)) free(bytes);
    return cause.code == FailureNotRegular ? FailureNotRegular : FailureUnsupported;
}

int LoadImageFile(const char* path, ImageRecord* record, Failure* failure)
{
    Failure cause = {};
    int loaded = 0;
    if (!path)
        Fail(&cause, FailureNotFound);
    else if (!path[0])
        Fail(&cause, FailureEmptyName);
    else if (const ImageFormat* format = ImageFormatOfPath(path))
        loaded = format->load(path, record, &cause);
    else
        Fail(&cause, NoDecoderCause(path));
    if (loaded) return 1;
    // A loader that failed without naming a cause met bytes it could not use.
    return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
}
