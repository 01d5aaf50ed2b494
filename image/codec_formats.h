// The rows of the format table whose decoding a library does (PNG, JPEG).
// A build without the libraries links a stand-in that has none.
#pragma once

#include "image/format_table.h"

// The rows and, in count, how many there are (0 with a null result).
[[nodiscard]] const ImageFormat* CodecFormats(int* count);
