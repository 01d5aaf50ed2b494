// Six faces in linear light for the float path, loaded and prepared as the
// 8-bit face set is (render/face_set.h): HDR files decoded into floats,
// 8-bit ones decoded from sRGB.
#pragma once

#include "image/float_image.h"
#include "image/image_record.h"
#include "render/face_set.h"

// Loads the faces (paths in CubeFace order) into faces, which must be empty,
// side by side as LoadFaceSet loads its faces, and prepares them. A failure
// is reported as LoadFaceSet reports it (the first face in CubeFace order
// that fails, with its cause); every face is then released.
[[nodiscard]] int LoadFloatFaces(const char* const facePaths[6], int32_t threads, FloatImage faces[6],
                                 FaceSetFailure* failure);
// Takes six 8-bit faces (as LoadImageFile leaves them; they are released)
// into faces, decoded from sRGB and prepared.
[[nodiscard]] int AdoptFloatFaces(ImageRecord records[6], FloatImage faces[6], Failure* failure);
// Takes six float faces as loaded and prepares them in place.
void PrepareFloatFaces(FloatImage faces[6]);
void ReleaseFloatFaces(FloatImage faces[6]);
