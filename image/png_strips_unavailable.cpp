// A build whose PNG writer is the system's (WIC) codes a PNG only whole:
// the streamed outputs ask PngStripsSupported and draw such a file whole.
#include "image/png_writer.h"

#include <errno.h>

int PngStripsSupported(void) { return 0; }

int NewPngStrip(int32_t, int32_t, PngStrip** strip)
{
    *strip = nullptr;
    return 0;
}

void FreePngStrip(PngStrip*) {}

int CodePngStrip(PngStrip*, const unsigned char*, ptrdiff_t, int32_t, int, int) { return 0; }

int BeginPngStream(AtomicFile*, int32_t, int32_t, PngStream*, Failure* failure)
{
    return Fail(failure, FailureCodecUnavailable);
}

int AppendPngStrip(AtomicFile*, PngStream*, const PngStrip*, Failure* failure)
{
    return Fail(failure, FailureCodecUnavailable);
}

int EndPngStream(AtomicFile*, const PngStream*, Failure* failure) { return Fail(failure, FailureCodecUnavailable); }
