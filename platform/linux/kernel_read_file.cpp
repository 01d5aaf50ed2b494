// ReadWholeFileBytes on POSIX: opened without blocking, so a FIFO or a device
// is refused by its type instead of waiting for a writer.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_read.h"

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

int ReadWholeFileBytes(const char* path, unsigned char** data, uint32_t* size)
{
    *data = nullptr;
    *size = 0;
    if (!path) return FileReadMissing;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return FileReadMissing;
    struct stat info;
    int result = FileReadFailed;
    if (fstat(fd, &info) != 0) {
        result = FileReadFailed;
    } else if (!S_ISREG(info.st_mode)) {
        result = FileReadNotRegular;
    } else if ((uint64_t)info.st_size > UINT32_MAX) {
        result = FileReadTooLarge;
    } else {
        uint32_t length = (uint32_t)info.st_size;
        unsigned char* bytes = static_cast<unsigned char*>(malloc(length ? length : 1));
        if (!bytes) {
            result = FileReadNoMemory;
        } else if (!ReadAll(fd, bytes, length)) {
            free(bytes);
        } else {
            *data = bytes;
            *size = length;
            result = FileReadDone;
        }
    }
    close(fd);
    return result;
}
