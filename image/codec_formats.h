// The rows of the format table whose decoding a codec does (PNG, JPEG):
// libspng and libjpeg-turbo, or on Windows the system's own codecs. The
// rows are the same wherever they are read; only the reader's name differs,
// and the file that decodes gives it.
#pragma once

#include "image/format_table.h"

extern const char pngReaderName[];   // "libspng", "Windows Imaging Component"
extern const char jpegReaderName[];  // "libjpeg-turbo", ...

// The rows and, in count, how many there are.
[[nodiscard]] const ImageFormat* CodecFormats(int* count);
