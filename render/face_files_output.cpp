// Six face files, each face as Lumivex takes one (seen from the cube's
// centre), so that the set reads back as the faces it was made from. The six
// are replaced as one: a failure at any face (or a stop signal while they
// are put in place) leaves every earlier file as it was.
#include "platform/atomic_file.h"
#include "render/environment_output.h"

int WriteFaceFiles(const char* const paths[6], const OutputJob& job, int32_t faceSize, Failure* failure)
{
    if (faceSize < 1 || faceSize > 65536) return FailWithSize(failure, FailureSizeOutOfRange, faceSize, faceSize);
    BeginAtomicFileSet();
    for (int face = 0; face < 6; ++face) {
        const FacePicture picture = {face, faceSize};
        const RemapJob remap = {job.environment, faceSize, faceSize, job.samples, job.threads, FacePictureDirection,
                                &picture};
        if (!WriteRemapped(paths[face], remap, job.floatOutput, failure)) {
            AbandonAtomicFileSet();
            return 0;
        }
    }
    return CommitAtomicFileSet(failure);
}
