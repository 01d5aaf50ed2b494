// Six face files, each face as Lumivex takes one (seen from the cube's
// centre), so that the set reads back as the faces it was made from.
#include "render/environment_output.h"

int WriteFaceFiles(const char* const paths[6], const OutputJob& job, int32_t faceSize, Failure* failure)
{
    if (faceSize < 1 || faceSize > 65536) return FailWithSize(failure, FailureSizeOutOfRange, faceSize, faceSize);
    for (int face = 0; face < 6; ++face) {
        const FacePicture picture = {face, faceSize};
        const RemapJob remap = {job.environment, faceSize, faceSize, job.samples, job.threads, FacePictureDirection,
                                &picture};
        if (!WriteRemapped(paths[face], remap, job.floatOutput, failure)) return 0;
    }
    return 1;
}
