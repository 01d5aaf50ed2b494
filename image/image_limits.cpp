/*
 * Checks picture sizes against a process-wide pixel limit and lets a probe, held per thread, stop
 * a load at that check. Bytes reported before the check are added to the probe; later ones are
 * ignored.
 */
#include "image/image_limits.h"


static int64_t pixelLimit = MaxImagePixels;
static thread_local ImageSizeProbe* openProbe;

void BeginImageSizeProbe(ImageSizeProbe* probe)
{
    *probe = ImageSizeProbe{};
    openProbe = probe;
}

void EndImageSizeProbe(void) { openProbe = nullptr; }

int ImageSizeProbeOpen(void) { return openProbe != nullptr; }

void CountDecodeBytes(uint64_t bytes)
{
    if (openProbe && !openProbe->sized) openProbe->decodeBytes += bytes;
}

uint32_t ImageSizeProbeHeadBytes(void) { return openProbe ? openProbe->headBytes : 0; }

void NoteShortProbeRead(void)
{
    if (openProbe) openProbe->readShort = 1;
}

void LowerImagePixelLimit(int64_t pixels)
{
    if (pixels >= 1 && pixels < pixelLimit) pixelLimit = pixels;
}

int ImageSizeAllowed(int64_t width, int64_t height, Failure* failure)
{
    if (width < 1 || height < 1) return Fail(failure, FailureDamaged);
    // The sides are bounded first, so the product is at most 65535 x 65535 and fits easily in 64
    // bits.
    if (width > MaxImageSide || height > MaxImageSide || width * height > pixelLimit)
        return Fail(failure, FailureTooLarge);
    // Just the first allowed size is recorded and refused.
    if (openProbe && !openProbe->sized) {
        openProbe->width = width;
        openProbe->height = height;
        openProbe->sized = 1;
        // No cause: the probe's caller knows why the load stopped.
        return 0;
    }
    return 1;
}
