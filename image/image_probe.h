// What loading a picture would hold, found before anything image-sized is
// allocated, so that a run whose pictures cannot fit together is refused at
// once rather than after decoding most of them.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

struct ImageProbe {
    int32_t width, height;  // the picture the file holds
    uint64_t decodeBytes;   // held beside the pixels while it decodes (the file, coefficient buffers)
};

// 1 with the picture's size and its decode's extra bytes; 0 with the cause
// the load itself would give (no such file, damaged header, too large ...).
// Reads no more than the load would read before its size check, and of
// most formats only the first bytes.
[[nodiscard]] int ProbeImageFile(const char* path, ImageProbe* probe, Failure* failure);
