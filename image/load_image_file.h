#pragma once

#include "image/image_record.h"
#include "platform/failure.h"

// Loads the file at path into record by the format table's row for its
// extension (ImageFormatOfPath): "sky.v2.tga" is a TGA file, "face.tga.bak"
// of no format. On failure 0, with the cause in failure (damaged when the
// loader named none).
[[nodiscard]] int LoadImageFile(const char* path, ImageRecord* record, Failure* failure);
