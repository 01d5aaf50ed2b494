// Decoding of uncompressed DDS pixels in the five layouts the masks select.
#pragma once

#include <stdint.h>

#include "image/dds_header.h"

enum DdsLayout { DdsLayoutNone, DdsLayout8888, DdsLayout1555, DdsLayout4444, DdsLayout888, DdsLayout565 };

[[nodiscard]] uint32_t CountBits(uint32_t mask);
// The layout picked by the set-bit counts of the alpha, red, green and blue
// masks; DdsLayoutNone when no layout matches or the bit count is too small
// to hold one pixel of the layout.
[[nodiscard]] DdsLayout PickDdsLayout(const DdsHeader& header);
// Bytes each pixel occupies in the file: the bit count, in whole bytes.
[[nodiscard]] uint32_t DdsPixelStep(const DdsHeader& header);
// Decodes rows that start rowBytes apart in data into the scratch image; stops
// at the first pixel that dataSize does not hold (the texels after it are not
// written). 0 only when PickDdsLayout refuses the header.
[[nodiscard]] int DecodeUncompressed(const DdsHeader& header, const unsigned char* data, uint32_t dataSize,
                                     uint64_t rowBytes, unsigned char* scratch);
