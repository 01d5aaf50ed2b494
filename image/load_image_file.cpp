#include "image/load_image_file.h"

#include "image/format_table.h"

int LoadImageFile(const char* path, ImageRecord* record, Failure* failure)
{
    Failure cause = {};
    int loaded = 0;
    if (!path || !path[0])
        Fail(&cause, FailureNotFound);
    else if (const ImageFormat* format = ImageFormatOfPath(path))
        loaded = format->load(path, record, &cause);
    else
        Fail(&cause, FailureUnsupported);
    if (loaded) return 1;
    // A loader that failed without naming a cause met bytes it could not use.
    return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
}
