// Six face files, each face as Lumivex takes one (seen from the cube's
// centre), so that the set reads back as the faces it was made from.
#include "render/cpu_output.h"
#include "render/environment_output.h"

namespace {
struct FaceDraw {
    OutputJob job;
    FacePicture picture;
};
}  // namespace

static int DrawFace(const void* context, unsigned char* bits, size_t rowSize, Failure*)
{
    const FaceDraw& draw = *static_cast<const FaceDraw*>(context);
    const int32_t side = draw.picture.faceSize;
    const RemapJob remap = {draw.job.environment, side, side, draw.job.samples, draw.job.threads,
                            FacePictureDirection, &draw.picture};
    RenderRemapped(remap, bits, rowSize);
    return 1;
}

int WriteFaceFiles(const char* const paths[6], const OutputJob& job, int32_t faceSize, Failure* failure)
{
    if (faceSize < 1 || faceSize > 65536) return FailWithSize(failure, FailureSizeOutOfRange, faceSize, faceSize);
    for (int face = 0; face < 6; ++face) {
        const FaceDraw draw = {job, {face, faceSize}};
        if (!WriteRowsAsBmpOrPng(paths[face], faceSize, faceSize, DrawFace, &draw, failure)) return 0;
    }
    return 1;
}
