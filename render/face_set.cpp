// The face set of the current generation: loading, preparing and releasing
// the six faces.
#include "render/face_set.h"

#include <stdlib.h>
#include <string.h>

#include "image/placed_load.h"
#include "platform/win32_api.h"  // before GL/gl.h, which defines APIENTRY only if it is not yet
#include <GL/gl.h>
#include "render/cube_environment.h"
#include "render/face_loads.h"
#include "render/render_state.h"
#include "render/stage_timings.h"

// Back is mirrored like its neighbours: every face is a picture seen from
// the cube's centre, and unmirrored its left edge would meet Left's
// neighbour instead of Right's.
RowPlacement FacePlacement(int32_t face)
{
    return face == Bottom || face == Top ? RowPlacement{0, 1} : RowPlacement{1, 0};
}

// The faces turned (already, for those loaded turned) and their edges made
// transparent so that each face fades out at its border.
static void PrepareFaces(void)
{
    for (int32_t face = 0; face < 6; ++face) PlaceRows(&renderState.faceImages[face], FacePlacement(face));
    for (ImageRecord& image : renderState.faceImages)
        if (image.pixels) ClearBorderAlpha(image.width, image.height, image.pixels);
}

namespace {
struct FacePaths {
    const char* const* paths;
};
}  // namespace

static int LoadSetFace(void* context, int32_t face, Failure* cause)
{
    const FacePaths& set = *static_cast<const FacePaths*>(context);
    return LoadImageFilePlaced(set.paths[face], FacePlacement(face), &renderState.faceImages[face], cause);
}

int LoadFaceSet(const char* const facePaths[6], int32_t threads, FaceSetFailure* failure)
{
    *failure = FaceSetFailure{NoFaceFailed, Failure{}};
    ReleaseFaceSet();
    memset(renderState.faceImages, 0, sizeof renderState.faceImages);
    FacePaths set = {facePaths};
    int32_t failed = LoadFacesSideBySide(threads, LoadSetFace, &set, &failure->cause);
    if (failed != NoFaceFailed) {
        // As a load of one face after another leaves it: the faces before the
        // failed one stay, none after it.
        for (int32_t face = failed; face < 6; ++face) ReleaseImage(&renderState.faceImages[face]);
        failure->face = failed;
        return 0;
    }
    for (const ImageRecord& image : renderState.faceImages)
        if (!image.pixels) return Fail(&failure->cause, FailureNoPixels);
    MarkStage(StageLoading);
    PrepareFaces();
    MarkStage(StagePreparing);
    return 1;
}

void AdoptFaceSet(ImageRecord faces[6])
{
    ReleaseFaceSet();
    for (int face = 0; face < 6; ++face) {
        renderState.faceImages[face] = faces[face];
        faces[face] = ImageRecord{};
    }
    MarkStage(StageLoading);
    PrepareFaces();
    MarkStage(StagePreparing);
}

void ReleaseFaceSet(void)
{
    for (ImageRecord& image : renderState.faceImages) {
        if (image.pixels) {
            free(image.pixels);
            image.pixels = nullptr;
        }
        if (image.bitmap) {
            DeleteObject(image.bitmap);
            image.bitmap = nullptr;
        }
    }
    // The names live in the output window's context; without it they are
    // left alone.
    if (renderState.glReady != 1) return;
    for (uint32_t& name : renderState.faceTextures) {
        if (name == 0 || !glIsTexture(name)) continue;  // never bound: stays in the table
        glDeleteTextures(1, &name);
        if (!glIsTexture(name)) name = 0;
    }
}

Environment FaceSetEnvironment(void)
{
    return CubeEnvironment(renderState.faceImages);
}
