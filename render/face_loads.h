// The six faces of a set loaded side by side: each decode is independent,
// and one face at a time left five cores idle while the largest file decoded.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

// Loads one face (a CubeFace) into the caller's context; 0 with the cause.
typedef int (*LoadOneFace)(void* context, int32_t face, Failure* cause);

// Runs load for the six faces on at most CpuRenderThreads(threads) threads,
// the calling one included (fewer when a thread cannot be started). Returns
// NoFaceFailed (render/face_set.h) when all six loaded; otherwise the first
// face in CubeFace order that failed, with its cause in *cause, exactly as a
// load of one face after another would stop: a later face that failed first
// on the clock is not the one reported. Faces after the one reported may have
// been skipped or loaded; the caller releases them.
[[nodiscard]] int32_t LoadFacesSideBySide(int32_t threads, LoadOneFace load, void* context, Failure* cause);
