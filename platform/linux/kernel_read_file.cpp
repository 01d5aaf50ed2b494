// ReadWholeFileBytes on POSIX: opened without blocking, so a FIFO or a device
// is refused by its type instead of waiting for a writer.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_read.h"
#include "platform/stream_read.h"
#include "platform/large_buffer.h"
#include "platform/linux/kernel_open_input.h"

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
    if (IsStandardInputName(path)) return CopyOfStandardInput(SIZE_MAX, data, size, failure);
    int fd = OpenInputPath(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(failure, OpenFailureCause(errno));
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

// Reads what comes next into buffer (at most room bytes): the count, 0 at the
// end, -1 on an error (errno kept). A descriptor left non-blocking by whoever
// made the pipe is waited on rather than taken for an error.
static ssize_t ReadSome(int fd, unsigned char* buffer, size_t room)
{
    for (;;) {
        ssize_t n = read(fd, buffer, room);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        struct pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR) return -1;
    }
}

static int64_t ReadStandardInputChunk(void*, unsigned char* into, uint32_t room, Failure* failure)
{
    ssize_t n = ReadSome(0, into, room);
    if (n < 0) return FailWithSystemError(failure, FailureReadError, errno) - 1;
    return n;
}

int ReadStandardInputBytes(unsigned char** data, uint32_t* size, Failure* failure)
{
    // A redirected file says its size, so it is read into one buffer of it.
    struct stat info;
    uint64_t hint = 0;
    if (fstat(0, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        off_t at = lseek(0, 0, SEEK_CUR);
        if (at >= 0 && at < info.st_size) hint = (uint64_t)(info.st_size - at);
    }
    return ReadStreamWhole(ReadStandardInputChunk, nullptr, hint, data, size, failure);
}
