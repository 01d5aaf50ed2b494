#include "render/float_faces.h"

#include "image/float_load.h"
#include "render/face_loads.h"
#include "render/stage_timings.h"

// As the 8-bit faces are turned for the pass (FacePlacement), so that the
// one face table of render/cube_environment.cpp reads both.
void PrepareFloatFaces(FloatImage faces[6])
{
    for (int32_t face = 0; face < 6; ++face) {
        if (FacePlacement(face).mirrored) MirrorFloatRows(&faces[face]);
        if (FacePlacement(face).flipped) FlipFloatRows(&faces[face]);
    }
}

// The faces are in: the stages marked around their preparation.
static void PrepareLoaded(FloatImage faces[6])
{
    MarkStage(StageLoading);
    PrepareFloatFaces(faces);
    MarkStage(StagePreparing);
}

void ReleaseFloatFaces(FloatImage faces[6])
{
    for (int face = 0; face < 6; ++face) ReleaseFloatImage(&faces[face]);
}

namespace {
struct FloatFaceLoad {
    const char* const* paths;
    FloatImage* faces;
};
}  // namespace

static int LoadFloatFace(void* context, int32_t face, Failure* cause)
{
    const FloatFaceLoad& load = *static_cast<const FloatFaceLoad*>(context);
    return LoadFloatImageFilePlaced(load.paths[face], FacePlacement(face), &load.faces[face], cause);
}

int LoadFloatFaces(const char* const facePaths[6], int32_t threads, FloatImage faces[6], FaceSetFailure* failure)
{
    *failure = FaceSetFailure{NoFaceFailed, Failure{}};
    FloatFaceLoad load = {facePaths, faces};
    int32_t failed = LoadFacesSideBySide(threads, LoadFloatFace, &load, &failure->cause);
    if (failed != NoFaceFailed) {
        failure->face = failed;
        ReleaseFloatFaces(faces);
        return 0;
    }
    // Loaded turned: nothing is left to prepare.
    MarkStage(StageLoading);
    MarkStage(StagePreparing);
    return 1;
}

int AdoptFloatFaces(ImageRecord records[6], FloatImage faces[6], Failure* failure)
{
    int ok = 1;
    for (int face = 0; face < 6 && ok; ++face) ok = FloatFromRecord(records[face], &faces[face], failure);
    for (int face = 0; face < 6; ++face) ReleaseImage(&records[face]);
    if (!ok) {
        ReleaseFloatFaces(faces);
        return 0;
    }
    PrepareLoaded(faces);
    return 1;
}
