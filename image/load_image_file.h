#pragma once

#include "image/image_record.h"
#include "platform/failure.h"

// Loads the file at path into record, choosing the loader by the extension:
// everything after the last "." of the file name, compared without case, so
// "sky.v2.tga" is a TGA file and "face.tga.bak" none. On failure 0, with the
// cause in failure (damaged when the loader named none).
[[nodiscard]] int LoadImageFile(const char* path, ImageRecord* record, Failure* failure);
