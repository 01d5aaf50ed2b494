#include "render/float_faces.h"

#include <initializer_list>

#include "image/float_load.h"
#include "render/stage_timings.h"

// As the 8-bit faces are turned for the pass (render/face_set.cpp), so that
// the one face table of render/cube_environment.cpp reads both.
void PrepareFloatFaces(FloatImage faces[6])
{
    for (int face : {Back, Front, Left, Right}) MirrorFloatRows(&faces[face]);
    for (int face : {Bottom, Top}) FlipFloatRows(&faces[face]);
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

int LoadFloatFaces(const char* const facePaths[6], FloatImage faces[6], FaceSetFailure* failure)
{
    *failure = FaceSetFailure{NoFaceFailed, Failure{}};
    for (int face = 0; face < 6; ++face) {
        if (!LoadFloatImageFile(facePaths[face], &faces[face], &failure->cause)) {
            failure->face = face;
            ReleaseFloatFaces(faces);
            return 0;
        }
    }
    PrepareLoaded(faces);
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
