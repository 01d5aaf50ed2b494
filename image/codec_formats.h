// The rows of the format table whose decoding a codec does (PNG, JPEG):
// libspng and libjpeg-turbo, or on Windows the system's own codecs, each
// with the rows of what it reads (image/codec_formats.cpp, image/wic_codecs.cpp).
#pragma once

#include "image/format_table.h"

// The rows and, in count, how many there are.
[[nodiscard]] const ImageFormat* CodecFormats(int* count);
