// The face set of the current generation: loading and preparing the six
// faces, and the render-capture-write step shared by every generation.
#include "render/face_set.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "image/face_set_names.h"
#include "image/load_image_file.h"
#include "image/output_format.h"
#include "render/capture.h"
#include "render/gl_state.h"
#include "render/stage_timings.h"

ImageRecord faceImages[6] = {};
uint32_t faceTextures[6] = {};
int32_t glReady = 0;
int32_t frameCaptured = 0;

struct FaceSource {
    int dialogIndex;      // where its path sits in facePaths
    const char* failure;  // shown with the path when its load fails
};

// In CubeFace order: Back, Front, Left, Right, Bottom, Top.
static const FaceSource faceSources[6] = {
    {DialogBack, "Could not load back bitmap:\n%s"},
    {DialogFront, "Could not load front bitmap:\n%s"},
    {DialogLeft, "Could not load left bitmap:\n%s"},
    {DialogRight, "Could not load right bitmap:\n%s"},
    {DialogBottom, "Could not load bottom bitmap:\n%s"},
    {DialogTop, "Could not load top bitmap:\n%s"},
};

static void SetMessage(char* message, size_t messageSize, const char* format, const char* path)
{
    if (message && messageSize) snprintf(message, messageSize, format, path);
}

// Turns the faces so that the texture matrices of the render pass see them
// the right way round, and makes their edges transparent so that each face
// fades out at its border. Back is mirrored like its neighbours: every face
// is a picture seen from the cube's centre, and unmirrored its left edge
// would meet Left's neighbour instead of Right's.
static void PrepareFaces(void)
{
    for (int face : {Back, Front, Left, Right})
        MirrorRows(faceImages[face].pixels, (uint32_t)faceImages[face].stride,
                   (uint32_t)faceImages[face].height);
    for (int face : {Bottom, Top})
        FlipRows(faceImages[face].pixels, (uint32_t)faceImages[face].stride,
                 (uint32_t)faceImages[face].height);
    for (ImageRecord& image : faceImages)
        if (image.pixels) ClearBorderAlpha(image.width, image.height, image.pixels);
}

int LoadFaceSet(const char* const facePaths[6], char* message, size_t messageSize, Failure* failure)
{
    if (message && messageSize) message[0] = 0;
    ReleaseFaceSet();
    memset(faceImages, 0, sizeof faceImages);
    for (int face = 0; face < 6; ++face) {
        const char* path = facePaths[faceSources[face].dialogIndex];
        if (!LoadImageFile(path, &faceImages[face], failure)) {
            SetMessage(message, messageSize, faceSources[face].failure, path);
            return 0;
        }
    }
    for (const ImageRecord& image : faceImages) {
        if (!image.pixels) {
            SetMessage(message, messageSize, "%s", "One or more bitmaps failed to load.\n");
            return 0;
        }
    }
    MarkStage(StageLoading);
    PrepareFaces();
    MarkStage(StagePreparing);
    return 1;
}

void AdoptFaceSet(ImageRecord faces[6])
{
    ReleaseFaceSet();
    for (int face = 0; face < 6; ++face) {
        faceImages[face] = faces[face];
        faces[face] = ImageRecord{};
    }
    MarkStage(StageLoading);
    PrepareFaces();
    MarkStage(StagePreparing);
}

int RenderToFile(const char* outputPath)
{
    frameCaptured = 0;
    UploadFaceTextures();
    MarkStage(StageUploading);
    HBITMAP bitmap = CaptureFrame();
    if (!bitmap) return 0;
    frameCaptured = 1;
    Failure unwritten = {};
    int written = WriteOutputFile(outputPath, bitmap, &unwritten);
    int cause = unwritten.systemError;
    DeleteObject(bitmap);
    MarkStage(StageWriting);
    errno = cause;
    return written;
}
