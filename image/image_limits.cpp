#include "image/image_limits.h"

#include "image/load_failure.h"

static int64_t pixelLimit = MaxImagePixels;

void LowerImagePixelLimit(int64_t pixels)
{
    if (pixels >= 1 && pixels < pixelLimit) pixelLimit = pixels;
}

int ImageSizeAllowed(int64_t width, int64_t height)
{
    if (width < 1 || height < 1) {
        SetLoadFailure(LoadFailureDamaged);
        return 0;
    }
    if (width > MaxImageSide || height > MaxImageSide || width * height > pixelLimit) {
        SetLoadFailure(LoadFailureTooLarge);
        return 0;
    }
    return 1;
}
