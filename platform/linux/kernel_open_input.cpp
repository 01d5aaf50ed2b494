#include "platform/linux/kernel_open_input.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Each folder of the name is opened in the one before it, so no call sees
// more than one piece; a piece itself longer than a file name may be still
// fails as too long, which is then the true cause.
static int OpenPieceByPiece(const char* path, int flags)
{
    size_t length = strlen(path);
    char* work = static_cast<char*>(malloc(length + 1));
    if (!work) {
        errno = ENOMEM;
        return -1;
    }
    memcpy(work, path, length + 1);
    int folder = AT_FDCWD;
    if (work[0] == '/') folder = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    char* piece = work;
    int fd = folder == -1 ? -1 : -2;
    while (fd == -2) {
        while (*piece == '/') ++piece;
        char* end = strchr(piece, '/');
        char* next = end;
        while (next && *next == '/') ++next;
        int last = !next || !*next;
        if (end) *end = 0;
        int opened = openat(folder, *piece ? piece : ".", last ? flags : O_PATH | O_DIRECTORY | O_CLOEXEC);
        int error = errno;
        if (folder != AT_FDCWD) close(folder);
        errno = error;
        if (opened < 0 || last) fd = opened;
        folder = opened;
        piece = next;
    }
    int error = errno;
    free(work);
    errno = error;
    return fd;
}

int OpenInputPath(const char* path, int flags)
{
    int fd = open(path, flags);
    if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    return OpenPieceByPiece(path, flags);
}

FailureCode OpenFailureCause(int error)
{
    if (error == ENAMETOOLONG) return FailureNameTooLong;
    if (error == ENOMEM) return FailureNoMemory;
    return FailureNotFound;
}
