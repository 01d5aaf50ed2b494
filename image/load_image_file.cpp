#include "image/load_image_file.h"

#include <stdlib.h>
#include <string.h>

#include "image/format_sniff.h"
#include "image/image_limits.h"
#include "platform/file_read.h"
#include "platform/regular_file.h"

namespace {

int byContent = 0;
FormatMismatchNotice mismatchNotice = nullptr;
const ImageFormat* standardInputFormat = nullptr;

}  // namespace

// The read seam opens the file without blocking and reads nothing.
FailureCode NoDecoderCause(const char* path)
{
    unsigned char* bytes = nullptr;
    size_t size = 0;
    Failure cause = {};
    if (ReadRegularFileStart(path, 0, &bytes, &size, nullptr, &cause)) free(bytes);
    return cause.code == FailureNone ? FailureUnsupported : cause.code;
}

void ChooseFormatsByContent(int on, FormatMismatchNotice notice)
{
    byContent = on;
    mismatchNotice = notice;
}

int SetStandardInputFormat(const char* name)
{
    const ImageFormat* format = name ? ImageFormatNamed(name) : nullptr;
    if (name && !format) return 0;
    standardInputFormat = format;
    return 1;
}

const ImageFormat* InputFormatOf(const char* path, int tellMismatch, Failure* failure)
{
    if (!path || !path[0]) {
        Fail(failure, path ? FailureEmptyName : FailureNotFound);
        return nullptr;
    }
    const ImageFormat* byName = ImageFormatOfPath(path);
    if (!byContent) {
        if (!byName) Fail(failure, NoDecoderCause(path));
        return byName;
    }
    if (standardInputFormat && IsStandardInputName(path)) return standardInputFormat;
    unsigned char* bytes = nullptr;
    size_t size = 0;
    Failure unread = {};
    if (!ReadRegularFileStart(path, kSniffBytes, &bytes, &size, nullptr, &unread)) {
        Fail(failure, unread.code);
        return nullptr;
    }
    const ImageFormat* sniffed = SniffImageFormat(bytes, size);
    free(bytes);
    if (!sniffed) {
        // Bytes of no signature: the name's loader says what is wrong with them.
        if (!byName) Fail(failure, size ? FailureUnsupported : FailureNoPixels);
        return byName;
    }
    // The Netpbm rows share one loader: a PGM named .ppm is no contradiction.
    // A size probe is a look ahead of the load, which tells it.
    if (tellMismatch && mismatchNotice && !ImageSizeProbeOpen() && byName && strcmp(byName->name, sniffed->name) != 0)
        mismatchNotice(path, *byName, *sniffed);
    return sniffed;
}

int LoadImageFile(const char* path, ImageRecord* record, Failure* failure)
{
    Failure cause = {};
    int loaded = 0;
    if (const ImageFormat* format = InputFormatOf(path, 1, &cause)) loaded = format->load(path, record, &cause);
    if (loaded) return 1;
    // A loader that failed without naming a cause met bytes it could not use.
    return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
}
