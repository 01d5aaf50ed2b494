#include "image/image_limits.h"


static int64_t pixelLimit = MaxImagePixels;

void LowerImagePixelLimit(int64_t pixels)
{
    if (pixels >= 1 && pixels < pixelLimit) pixelLimit = pixels;
}

int ImageSizeAllowed(int64_t width, int64_t height, Failure* failure)
{
    if (width < 1 || height < 1) return Fail(failure, FailureDamaged);
    if (width > MaxImageSide || height > MaxImageSide || width * height > pixelLimit)
        return Fail(failure, FailureTooLarge);
    return 1;
}
