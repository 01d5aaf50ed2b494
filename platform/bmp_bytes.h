// A BMP file's bytes held in memory (standard input) made into a bitmap, as
// LoadImageA makes one of a file. Windows's LoadImageA reads only files, so
// both platforms decode such bytes with the Linux back-end's own BMP decoder.
#pragma once

#include <stddef.h>

#include "platform/win32_api.h"

// A 24-bit bottom-up DIB section of the picture, or null when the bytes are
// no BMP file the decoder reads or there is no memory for it (errno ENOMEM).
[[nodiscard]] HBITMAP BitmapFromBmpBytes(const unsigned char* bytes, size_t size);
