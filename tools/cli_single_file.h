// lumivex-cli generate's single-file inputs: a DDS cube map, one picture of
// a cross or a strip of faces, and an equirectangular panorama.
#pragma once

#include "image/float_image.h"
#include "image/image_record.h"

// The six faces (CubeFace order) of a DDS cube map. 1 when loaded; 0 after
// the cause was printed.
[[nodiscard]] int LoadCubeMapFaces(const char* path, ImageRecord faces[6]);

// The six faces of a cross or strip picture, its layout named by layoutName
// ("hcross", "vcross", "hstrip", "vstrip") or, when that is null, told by
// its aspect ratio. 1 when loaded; 0 after the cause was printed.
[[nodiscard]] int LoadLayoutFaces(const char* path, const char* layoutName, ImageRecord faces[6]);

// A 2:1 panorama, a square light probe. 0 when loaded; otherwise the exit
// code after the cause was printed: 1 when the picture could not be read,
// 2 when it is not of that shape.
[[nodiscard]] int LoadPanorama(const char* path, ImageRecord* panorama);
[[nodiscard]] int LoadProbe(const char* path, ImageRecord* probe);

// The same in linear light, for the float path: the faces of a cross or
// strip (HDR, or 8-bit decoded from sRGB), not yet prepared, and a panorama
// or a probe (returning as the 8-bit loads do).
[[nodiscard]] int LoadFloatLayoutFaces(const char* path, const char* layoutName, FloatImage faces[6]);
[[nodiscard]] int LoadFloatPanorama(const char* path, FloatImage* panorama);
[[nodiscard]] int LoadFloatProbe(const char* path, FloatImage* probe);
