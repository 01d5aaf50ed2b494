#pragma once

#include "image/image_record.h"
#include "platform/failure.h"

// Loads the file at path into record by the format table's row for its
// extension (ImageFormatOfPath): "sky.v2.tga" is a TGA file, "face.tga.bak"
// of no format. On failure 0, with the cause in failure (damaged when the
// loader named none).
[[nodiscard]] int LoadImageFile(const char* path, ImageRecord* record, Failure* failure);

// Why a path of no format cannot load: a folder or a device is what it is
// before its name's extension matters ("not a regular file"); anything else
// is of no format this program reads.
[[nodiscard]] FailureCode NoDecoderCause(const char* path);
