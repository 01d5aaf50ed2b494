// ReadRegularFileStart and SameExistingFile on POSIX.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/kernel_open_input.h"
#include "platform/regular_file.h"

int ReadRegularFileStart(const char* path, size_t count, unsigned char** bytes, size_t* size, uint64_t* fileSize,
                         Failure* failure)
{
    *bytes = nullptr;
    *size = 0;
    if (fileSize) *fileSize = 0;
    if (!path) return Fail(failure, FailureNotFound);
    if (!path[0]) return Fail(failure, FailureEmptyName);
    if (IsStandardInputName(path)) {
        uint32_t got = 0;
        if (!CopyOfStandardInput(count, bytes, &got, failure)) return 0;
        *size = got;
        if (fileSize) *fileSize = got;
        return 1;
    }
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    int fd = OpenInputPath(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(failure, OpenFailureCause(errno));
    struct stat info;
    FailureCode cause = FailureNone;
    unsigned char* data = nullptr;
    size_t got = 0;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        cause = FailureNotRegular;
    } else {
        // The smaller of file size and count: 10 bytes with count 4 gives 4, with count 64 gives
        // 10. The cast cannot truncate, as the size is then below count.
        size_t wanted = (uint64_t)info.st_size < count ? (size_t)info.st_size : count;
        // malloc(0) may return null, which would pass for lack of memory, so an empty file still
        // asks for one byte.
        data = static_cast<unsigned char*>(malloc(wanted ? wanted : 1));
        if (!data) cause = FailureNoMemory;
        while (data && got < wanted) {
            ssize_t n = read(fd, data + got, wanted - got);
            if (n < 0 && errno == EINTR) continue;
            // A short read just loops again; 0 here means the file ended before the size fstat
            // gave.
            if (n <= 0) {
                cause = FailureDamaged;
                break;
            }
            got += (size_t)n;
        }
    }
    close(fd);
    if (cause != FailureNone) {
        // data is still null if the type check or malloc failed, which free accepts.
        free(data);
        return Fail(failure, cause);
    }
    *bytes = data;
    *size = got;
    // The whole file's size, even when count kept fewer bytes.
    if (fileSize) *fileSize = (uint64_t)info.st_size;
    return 1;
}

int SameExistingFile(const char* a, const char* b)
{
    struct stat first, second;
    if (!a || !b || stat(a, &first) != 0 || stat(b, &second) != 0) return 0;
    // Inode numbers are unique only within one device, so both must match; stat follows symbolic
    // links, so a link equals its target.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
