// What the float readers' fuzz targets share: the size limit lowered as for
// every loader (fuzz_input_file.h), a float budget to match, and the
// promises of a decode: a picture of its size, or nothing and a cause, and
// the budget given back either way.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include "fuzz_input_file.h"
#include "image/float_budget.h"
#include "image/float_image.h"

namespace fuzz_float {

inline int Decode(int (*decode)(const unsigned char*, size_t, FloatImage*, Failure*), const uint8_t* data,
                  size_t size)
{
    SetFloatBudgetBytes(FloatImageBytes(fuzz_input::kFuzzPixelLimit, 2));
    FloatImage image = {};
    Failure failure = {};
    int result = decode(data, size, &image, &failure);
    if (result) {
        fuzz_input::Check(image.pixels && image.width > 0 && image.height > 0);
        fuzz_input::Check(image.byteSize == FloatImageBytes(image.width, image.height));
        fuzz_input::Check(FloatBytesHeld() == image.byteSize);
        // Every value is read, so a pixel left unwritten shows to the sanitizer.
        volatile float sum = 0;
        for (uint64_t i = 0; i < image.byteSize / 4; ++i) sum = sum + image.pixels[i];
    } else {
        fuzz_input::Check(!image.pixels && failure.code != FailureNone);
    }
    ReleaseFloatImage(&image);
    fuzz_input::Check(FloatBytesHeld() == 0);
    return 0;
}

}  // namespace fuzz_float
