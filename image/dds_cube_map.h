// A DDS cube map (DDSCAPS2_CUBEMAP with all six faces) as six face images.
// Direct3D's cube faces, stored +X, -X, +Y, -Y, +Z, -Z, each with its mip
// chain, are seen from the cube's centre with +Y up and +Z ahead; so +Z is
// Front, -Z Back, -X Left, +X Right, +Y Top, -Y Bottom, and each face's
// picture is already as Lumivex takes a face: no face is turned.
#pragma once

#include "image/image_record.h"
#include "platform/failure.h"

// Fills faces (CubeFace order) with the top mip level of each face, decoded
// by the DDS loader's own code. 1 on success. On failure 0, every face
// released, and the cause in failure: FailureNotCubeMap, FailureCubeMapLacksFaces,
// or why the file or a face could not be read.
[[nodiscard]] int LoadDdsCubeMap(const char* path, ImageRecord faces[6], Failure* failure);
