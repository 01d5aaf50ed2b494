// Loading any picture file into linear light, the format chosen as for
// every load (InputFormatOf, image/load_image_file.h): the HDR formats decode into floats
// themselves, 16-bit PNG keeps its 16 bits; 8-bit pictures, sRGB-encoded by
// convention, are decoded to linear light.
#pragma once

#include "image/float_image.h"
#include "image/image_record.h"
#include "platform/failure.h"

// 1 when the file's format keeps more than 8 bits (Radiance, OpenEXR):
// a face or output of such a format is drawn in linear light.
[[nodiscard]] int IsFloatImagePath(const char* path);

// Loads the file at path into an empty image; 0 with the cause.
[[nodiscard]] int LoadFloatImageFile(const char* path, FloatImage* image, Failure* failure);
// The same with the rows laid out as placement asks (image/placed_load.h):
// an 8-bit picture is decoded turned, an HDR one turned once it is in.
[[nodiscard]] int LoadFloatImageFilePlaced(const char* path, RowPlacement placement, FloatImage* image,
                                           Failure* failure);
