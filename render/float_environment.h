// Float pictures as environments for the CPU renderer's float path: six
// prepared cube faces or an equirectangular panorama, read bilinearly in
// linear light. Their colours are linear values (1.0 is the white of an
// 8-bit picture at full scale), not the 0..255 of the 8-bit environments.
#pragma once

#include "image/float_image.h"
#include "render/environment.h"

// faces: CubeFace order, prepared as the 8-bit faces are (Back, Front, Left
// and Right mirrored, Bottom and Top flipped); they must outlive the
// environment. Read like GL_LINEAR, coordinates held to the edge texels; a
// float face has no alpha and no faded border: the classic projection draws
// it through the directions its map shows, as it draws a panorama.
[[nodiscard]] Environment FloatCubeEnvironment(const FloatImage faces[6]);
[[nodiscard]] Environment FloatEquirectEnvironment(const FloatImage* panorama);
