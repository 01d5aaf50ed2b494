// What the atomic writer is on every platform above its back-end: a whole
// file as parts appended to one atomic file, and the set of files a thread
// commits one at a time, kept back and put in place as one unit.
#include <errno.h>
#include <stdlib.h>

#include "platform/atomic_file.h"
#include "platform/atomic_file_backend.h"

namespace {
struct KeptFiles {
    int open;
    int error;  // errno of a file that could not be kept, 0 while all is well
    AtomicFile** files;
    int count, capacity;
};
}  // namespace

static thread_local KeptFiles kept;

void BeginAtomicFileSet(void)
{
    AbandonAtomicFileSet();
    kept.open = 1;
}

int CommitAtomicFileSet(Failure* failure)
{
    if (!kept.open) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    if (kept.error) {
        int error = kept.error;
        AbandonAtomicFileSet();
        return FailWithSystemError(failure, FailureWrite, errno = error);
    }
    AtomicFile** files = kept.files;
    int count = kept.count;
    kept = KeptFiles();
    int ok = CommitAtomicFiles(files, count, failure);
    free(files);
    return ok;
}

void AbandonAtomicFileSet(void)
{
    for (int i = 0; i < kept.count; ++i) AbandonAtomicFile(kept.files[i]);
    free(kept.files);
    kept = KeptFiles();
}

int CommitAtomicFile(AtomicFile* file, Failure* failure)
{
    if (!file || !kept.open) return PutAtomicFileInPlace(file, failure);
    if (kept.count == kept.capacity) {
        int capacity = kept.capacity ? 2 * kept.capacity : 8;
        void* grown = realloc(kept.files, (size_t)capacity * sizeof *kept.files);
        if (!grown) {
            // The set can no longer be whole: it fails when committed.
            AbandonAtomicFile(file);
            kept.error = ENOMEM;
            return FailWithSystemError(failure, FailureWrite, errno = ENOMEM);
        }
        kept.files = static_cast<AtomicFile**>(grown);
        kept.capacity = capacity;
    }
    kept.files[kept.count++] = file;
    return 1;
}

int WriteWholeFile(const char* path, const FilePart* parts, int partCount, Failure* failure)
{
    if (partCount < 0 || (partCount && !parts)) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    for (int i = 0; i < partCount; i++)
        if (parts[i].size && !parts[i].data) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    AtomicFile* file = nullptr;
    if (!BeginAtomicFile(path, &file, failure)) return 0;
    for (int i = 0; i < partCount; i++) {
        if (!AppendAtomicFile(file, parts[i].data, parts[i].size, failure)) {
            AbandonAtomicFile(file);
            return 0;
        }
    }
    return CommitAtomicFile(file, failure);
}
