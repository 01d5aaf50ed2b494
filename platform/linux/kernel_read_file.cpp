// ReadWholeFileBytes on POSIX: opened without blocking, so a FIFO or a device
// is refused by its type instead of waiting for a writer.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_read.h"
#include "platform/large_buffer.h"

static int ReadAll(int fd, unsigned char* data, uint32_t size)
{
    uint32_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;  // an error, or the file shrank under us
        done += (uint32_t)n;
    }
    return 1;
}

int ReadWholeFileBytes(const char* path, unsigned char** data, uint32_t* size, Failure* failure)
{
    *data = nullptr;
    *size = 0;
    if (!path) return Fail(failure, FailureNotFound);
    if (!path[0]) return Fail(failure, FailureEmptyName);
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(failure, FailureNotFound);
    struct stat info;
    int ok = 0;
    // A read that fails part way is told as a file cut short, as it always was.
    if (fstat(fd, &info) != 0) {
        Fail(failure, FailureDamaged);
    } else if (!S_ISREG(info.st_mode)) {
        Fail(failure, FailureNotRegular);
    } else if ((uint64_t)info.st_size > UINT32_MAX) {
        Fail(failure, FailureTooLarge);
    } else {
        uint32_t length = (uint32_t)info.st_size;
        unsigned char* bytes = static_cast<unsigned char*>(AllocateLargeBuffer(length));
        if (!bytes) {
            Fail(failure, FailureNoMemory);
        } else if (!ReadAll(fd, bytes, length)) {
            free(bytes);
            Fail(failure, FailureDamaged);
        } else {
            *data = bytes;
            *size = length;
            ok = 1;
        }
    }
    close(fd);
    return ok;
}
