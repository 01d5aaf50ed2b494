// Six prepared cube faces as an environment, and the one table that ties a
// face's texture coordinates to directions in the cube's frame.
#pragma once

#include "image/image_record.h"
#include "render/environment.h"

// Each face is a picture seen from the cube's centre, spanning 90 degrees
// edge to edge, prepared as the driver prepares it (Back, Front, Left and
// Right mirrored, Bottom and Top flipped). (s, t) are coordinates of the
// prepared picture, t = 0 at its first row.
void FaceTextureToWorld(int face, float s, float t, float direction[3]);
// The face a direction falls on, and where; direction need not be unit length
// but must not be zero.
[[nodiscard]] int WorldToFaceTexture(const float direction[3], float* s, float* t);

// The faces must outlive the environment; each lookup reads the one face the
// direction falls on.
[[nodiscard]] Environment CubeEnvironment(const ImageRecord faces[6]);
