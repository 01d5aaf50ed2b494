// WriteWholeFile on every platform: the parts appended to one atomic file.
#include <errno.h>

#include "platform/atomic_file.h"

int WriteWholeFile(const char* path, const FilePart* parts, int partCount, Failure* failure)
{
    if (partCount < 0 || (partCount && !parts)) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    // Every part is checked before the atomic file is begun, so a bad last part cannot leave a
    // half-written one to abandon.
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
    // Reached only when all parts were appended; with no parts, an empty file is committed.
    return CommitAtomicFile(file, failure);
}
