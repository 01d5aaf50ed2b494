// Telling a picture's format from its first bytes, for inputs whose name
// says nothing (a pipe, a name without extension) or says wrong.
#pragma once

#include <stddef.h>

#include "image/format_table.h"

// The bytes SniffImageFormat looks at, at most: a caller reads this many.
enum { kSniffBytes = 128 };

// The format table's row for the picture that starts with these bytes (the
// file's first bytes, at most kSniffBytes of them), or null when they are
// of no format this build reads. Most formats have a signature; TGA and PCX,
// which have none, are told by their header's fields holding values the
// format allows, and only after every signature has been ruled out.
[[nodiscard]] const ImageFormat* SniffImageFormat(const unsigned char* bytes, size_t size);
