// The six faces of the current generation (generation.faceImages): loading
// and preparing them, and releasing them.
#pragma once

#include <stdint.h>

#include "image/image_record.h"
#include "platform/failure.h"
#include "render/environment.h"

// Which face stopped a load of the set and why. face is a CubeFace, or
// NoFaceFailed when every load succeeded but a record came back without
// pixels (cause FailureNoPixels).
enum { NoFaceFailed = -1 };
struct FaceSetFailure {
    int32_t face;
    Failure cause;
};

// How a face (a CubeFace) is turned so that the texture matrices of the
// render pass see it the right way round: the side faces mirrored, Bottom
// and Top upside down. Faces are loaded so.
[[nodiscard]] RowPlacement FacePlacement(int32_t face);

// Releases the previous set, loads the six faces (paths in CubeFace order)
// side by side on at most CpuRenderThreads(threads) threads and prepares them
// (mirrors, flips, transparent border). The outcome is that of a load in
// CubeFace order: the first face in that order that fails is the one
// reported, with its cause; those before it stay in the set until the next
// release, none after it.
[[nodiscard]] int LoadFaceSet(const char* const facePaths[6], int32_t threads, FaceSetFailure* failure);

// Releases the previous set and takes faces (CubeFace order, each with its
// pixels, as LoadImageFile leaves them) as the new one, prepared as
// LoadFaceSet prepares its faces. The records in faces are left empty.
void AdoptFaceSet(ImageRecord faces[6]);

// Frees the faces' pixels and bitmaps and, while the GL context exists,
// deletes their textures.
void ReleaseFaceSet(void);

// The prepared faces as an environment for the CPU renderer; valid until the
// set is released.
[[nodiscard]] Environment FaceSetEnvironment(void);
