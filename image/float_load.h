// Loading an HDR picture file into linear light, the format chosen by the
// extension as for every other picture: .hdr and .pic are Radiance RGBE,
// .exr OpenEXR.
#pragma once

#include "image/float_image.h"
#include "platform/failure.h"

// 1 when the file name's extension names an HDR format.
int IsFloatImagePath(const char* path);

// Reads the file through the one input seam (a pipe or a device is refused
// before anything is read) and decodes it into an empty image.
int LoadFloatImageFile(const char* path, FloatImage* image, Failure* failure);
