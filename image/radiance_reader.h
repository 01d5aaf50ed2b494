// Radiance RGBE pictures (.hdr, .pic), decoded by stb_image's Radiance
// reader from the file's bytes: flat and run-length scanlines, in any of the
// eight orientations the format allows (-Y H +X W, the usual top-to-bottom
// order, and the flipped and transposed ones), which stb_image does not read
// itself: the reader hands it the scanlines as the usual order and turns the
// result. Values are taken as stored (an EXPOSURE line is not applied, as
// most readers do). XYZE files are refused as unsupported.
#pragma once

#include <stddef.h>

#include "image/float_image.h"
#include "platform/failure.h"

[[nodiscard]] int DecodeRadiance(const unsigned char* data, size_t size, FloatImage* image, Failure* failure);
