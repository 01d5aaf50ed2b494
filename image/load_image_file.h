#pragma once

#include "image/image_record.h"

// Loads the file at path into record, choosing the loader by the extension:
// everything after the first "." of the file name, compared without case.
int LoadImageFile(const char* path, ImageRecord* record);
