/*
 * Records why an operation failed and later turns that record into one piece of text. The
 * recording functions write only while the code is still FailureNone, so the cause noted deepest
 * in a call chain survives the ones its callers add. Those with details go through Fail, which
 * clears the record, and then set their own fields. FailureText picks the wording by code, reads
 * the fields that code uses, and takes the plain causes from FixedText.
 */
#include "platform/failure.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

int Fail(Failure* failure, FailureCode code)
{
    // The whole record is cleared before the code is set, so no stale size or errno sits beside a
    // new cause. Details must therefore be stored after this call, not before.
    if (failure && failure->code == FailureNone) {
        *failure = Failure{};
        failure->code = code;
    }
    return 0;
}

int FailWithSystemError(Failure* failure, FailureCode code, int systemError)
{
    // The code is tested here as well as in Fail: Fail returns 0 either way, so without this test
    // a later errno would overwrite the one belonging to the first cause.
    if (failure && failure->code == FailureNone) {
        Fail(failure, code);
        failure->systemError = systemError;
    }
    return 0;
}

int FailWithSize(Failure* failure, FailureCode code, int32_t width, int32_t height)
{
    if (failure && failure->code == FailureNone) {
        Fail(failure, code);
        failure->width = width;
        failure->height = height;
    }
    return 0;
}

int FailWithMemoryFigures(Failure* failure, const char* what, uint64_t inputBytes, uint64_t outputBytes,
                          uint64_t limitBytes)
{
    if (failure && failure->code == FailureNone) {
        Fail(failure, FailureOverMemoryLimit);
        // Only the pointer is kept, so the string must outlive the record and its copies.
        failure->what = what;
        failure->inputBytes = inputBytes;
        failure->outputBytes = outputBytes;
        failure->limitBytes = limitBytes;
    }
    return 0;
}

// Bytes as people read them: "6.0 GiB", "48 MiB", "512 KiB"; rounded up, so
// a need is never shown as fitting a limit it passes.
static void PutMemorySize(char* text, size_t size, uint64_t bytes)
{
    const uint64_t gib = 1ull << 30, mib = 1ull << 20;
    // Adding one less than the unit before dividing rounds up. GiB are counted in tenths: 6 GiB
    // and one byte gives 61 tenths, shown as "6.1 GiB". One byte below 1 GiB still takes the MiB
    // branch and shows "1024 MiB".
    if (bytes >= gib)
        snprintf(text, size, "%.1f GiB", (double)((bytes * 10 + gib - 1) / gib) / 10.0);
    else if (bytes >= mib)
        snprintf(text, size, "%llu MiB", (unsigned long long)((bytes + mib - 1) / mib));
    else
        snprintf(text, size, "%llu KiB", (unsigned long long)((bytes + 1023) / 1024));
}

// The causes that need no numbers, in the words both programs have always used.
static const char* FixedText(FailureCode code)
{
    switch (code) {
    case FailureNotFound: return "no such file";
    case FailureNotRegular: return "not a regular file";
    case FailureUnsupported: return "unsupported format";
    case FailureTooLarge: return "image too large";
    case FailureNoMemory: return "out of memory";
    case FailureTooManyScans: return "too many scans";
    case FailureTooComplex: return "too complex";
    case FailureEmptyName: return "the name is empty";
    case FailureNameTooLong: return "the name is too long for the system";
    case FailureNotCubeMap: return "not a DDS cube map";
    case FailureCubeMapLacksFaces: return "the cube map lacks faces (all six are needed)";
    case FailureCreateWindow: return "CreateWindowEx failed.";
    case FailureGetDc: return "GetDC Failed.";
    case FailureChoosePixelFormat: return "ChoosePixelFormat failed.";
    case FailureSetPixelFormat: return "SetPixelFormat failed.";
    case FailureCreateContext: return "wglCreateContext failed.";
    case FailureMakeCurrent: return "wglMakeCurrent failed.";
    case FailureInitGl: return "Init_GL failed.";
    case FailureCaptureNoMemory: return "not enough memory to capture the output";
    case FailureSizeOutOfRange: return "the output size is out of range (1 to 16384)";
    case FailureSamplesOutOfRange: return "the samples per pixel are out of range (1 to 16)";
    case FailureTessellationOutOfRange: return "the tessellation is out of range (at most 4096)";
    case FailureRowsTooShort: return "rows too short for the width";
    case FailureUnknownProjection: return "unknown projection";
    case FailureDiscNoMemory: return "not enough memory for the disc";
    case FailureCodecUnavailable: return "this build cannot write the format";
    // A picture that promised pixels and holds none is as good as cut short.
    case FailureNoPixels:
    case FailureDamaged:
    case FailureNone:
    // A new code with no case here or in FailureText ends up with these words too.
    default: return "damaged or truncated";
    }
}

FailureWords FailureText(const Failure& failure)
{
    FailureWords words;
    char* text = words.text;
    // Taken from the array itself, since sizeof text would give the size of a pointer. snprintf
    // cuts longer text to fit and still terminates it.
    size_t size = sizeof words.text;
    switch (failure.code) {
    case FailureReadError:
    case FailureWrite:
        // Memory is named as such, not as the disk's fault; a read that came up
        // short without an error is a file that shrank: cut short.
        if (failure.systemError == ENOMEM)
            snprintf(text, size, "out of memory");
        else if (failure.systemError == 0)
            snprintf(text, size, "%s", FixedText(FailureDamaged));
        else
            snprintf(text, size, "%s", strerror(failure.systemError));
        break;
    case FailureNoCubeLayout:
        snprintf(text, size,
                 "is %d x %d, which is no cube layout: a cross of 4 x 3 or 3 x 4 or a strip of 6 x 1 or 1 x 6 "
                 "square faces",
                 (int)failure.width, (int)failure.height);
        break;
    case FailureNotThatLayout:
        snprintf(text, size, "is %d x %d, which is not a %s layout of square faces", (int)failure.width,
                 (int)failure.height, failure.what ? failure.what : "cube");
        break;
    case FailureNotPanorama:
        snprintf(text, size, "is %d x %d; an equirectangular panorama is twice as wide as high", (int)failure.width,
                 (int)failure.height);
        break;
    case FailureUnsupported:
        // A build that lacks a library names it.
        if (failure.what)
            snprintf(text, size, "%s (%s)", FixedText(failure.code), failure.what);
        else
            snprintf(text, size, "%s", FixedText(failure.code));
        break;
    // Counts 12 bytes a pixel in 64 bits, with a negative side taken as 0. The product is shifted
    // down to whole MiB before 1 is added: 4096 x 2048 makes 96 MiB and is shown as 97.
    case FailureOverMemoryBudget:
        snprintf(text, size,
                 "a %d x %d float picture (%u MiB) does not fit in the memory left for pictures (three quarters "
                 "of this machine's)",
                 (int)failure.width, (int)failure.height,
                 (unsigned)(((uint64_t)(failure.width > 0 ? failure.width : 0) *
                                 (uint64_t)(failure.height > 0 ? failure.height : 0) * 12 >> 20) + 1));
        break;
    case FailureOverMemoryLimit: {
        char inputs[32], output[32], limit[32];
        PutMemorySize(inputs, sizeof inputs, failure.inputBytes);
        PutMemorySize(output, sizeof output, failure.outputBytes);
        PutMemorySize(limit, sizeof limit, failure.limitBytes);
        snprintf(text, size, "not enough memory for %s (%s) and the output (%s): the limit is %s",
                 failure.what ? failure.what : "the inputs", inputs, output, limit);
        break;
    }
    case FailureMapNoMemory: {
        // The megabytes of the BMP's pixel rows, each padded to 4 bytes.
        uint64_t row = (3 * (uint64_t)failure.width + 3) & ~(uint64_t)3;
        // A width of 5 needs 15 bytes, padded to a row of 16. A negative height counts as 0,
        // because the cast to unsigned would make it enormous.
        uint64_t bytes = row * (uint64_t)(failure.height > 0 ? failure.height : 0);
        snprintf(text, size, "not enough memory for a %d x %d sphere map (%u MiB)", (int)failure.width,
                 (int)failure.height, (unsigned)((bytes >> 20) + 1));
        break;
    }
    // An empty record (FailureNone) also lands here and reads "damaged or truncated".
    default: snprintf(text, size, "%s", FixedText(failure.code)); break;
    }
    return words;
}
