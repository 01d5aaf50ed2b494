// WriteWholeFile on POSIX. A regular file is replaced whole: the bytes go to
// an unnamed file in the target's folder (O_TMPFILE) that is named only once
// complete, or, where the file system has no unnamed files, to an exclusive
// temporary name that is removed on every failure and on a stop signal. A
// device or a FIFO is written in place and never renamed over or removed.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/linux/kernel_link_target.h"
#include "platform/linux/kernel_temp_cleanup.h"
#include "platform/linux/kernel_whole_file.h"

int wholeFileUnnamedAllowed = 1;

static int WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;
        if (written <= 0) return 0;
        bytes += written;
        size -= (size_t)written;
    }
    return 1;
}

static int WriteParts(int fd, const FilePart* parts, int partCount)
{
    for (int i = 0; i < partCount; i++) {
        if (!parts[i].size) continue;
        if (!parts[i].data) {
            errno = EINVAL;
            return 0;
        }
        if (!WriteAll(fd, parts[i].data, parts[i].size)) return 0;
    }
    return 1;
}

// The folder part of target with its slash ("dir/"), or "" for a bare name.
static size_t FolderLength(const char* target)
{
    const char* slash = strrchr(target, '/');
    return slash ? (size_t)(slash - target) + 1 : 0;
}

// A name in the target's folder nobody else holds: created with O_EXCL, so
// an existing file (or a link planted there) is never opened. With fd < 0
// the name is only picked for linkat, which refuses existing names itself.
static int MakeTemporaryName(const char* target, char* name, size_t size, int create, mode_t mode)
{
    size_t folder = FolderLength(target);
    static unsigned counter;
    for (int attempt = 0; attempt < 100; attempt++) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned tag = (unsigned)now.tv_nsec ^ ((unsigned)getpid() << 12) ^ (++counter * 2654435761u);
        snprintf(name, size, "%.*s.lumivex-%08x.tmp", (int)folder, target, tag);
        if (!create) return 0;
        if (!GuardTemporaryName(name)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        GuardTemporaryName(nullptr);
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// An unnamed file in the target's folder, or -1 where the file system (or
// the kernel) has none, or where it could not be named later: an
// unprivileged process names it through /proc.
static int OpenUnnamed(const char* target, mode_t mode)
{
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) != 0) return -1;
    size_t folder = FolderLength(target);
    char* dir = static_cast<char*>(malloc(folder + 2));
    if (!dir) return -1;
    if (folder) {
        memcpy(dir, target, folder);
        dir[folder] = 0;
    } else {
        strcpy(dir, ".");
    }
    int fd = open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    free(dir);
    return fd;
#else
    (void)target;
    (void)mode;
    return -1;
#endif
}

// Gives the complete unnamed file a temporary name, through /proc as
// unprivileged processes must; 1 when it has one.
static int NameUnnamed(int fd, char* name, size_t size, const char* target)
{
    char procPath[64];
    snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; attempt++) {
        MakeTemporaryName(target, name, size, 0, 0);
        if (!GuardTemporaryName(name)) {
            errno = ENAMETOOLONG;
            return 0;
        }
        if (linkat(AT_FDCWD, procPath, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return 1;
        GuardTemporaryName(nullptr);
        if (errno != EEXIST) return 0;
    }
    return 0;
}

// Keeps errno of the first failure through the clean-up calls.
static void RemoveKeepingErrno(const char* name)
{
    int saved = errno;
    unlink(name);
    GuardTemporaryName(nullptr);
    errno = saved;
}

static int WriteReplacing(const char* target, const struct stat* old, const FilePart* parts, int partCount)
{
    size_t size = strlen(target) + 40;
    char* name = static_cast<char*>(malloc(size));
    if (!name) return 0;
    BeginTemporaryGuard();
    int fd = wholeFileUnnamedAllowed ? OpenUnnamed(target, 0666) : -1;
    int unnamed = fd >= 0;
    if (!unnamed) fd = MakeTemporaryName(target, name, size, 1, 0666);
    int named = !unnamed && fd >= 0;  // a name of ours exists and must go on failure
    int ok = fd >= 0;
    // An existing file keeps its permissions, as it would when rewritten in place.
    if (ok && old) fchmod(fd, old->st_mode & 0777);
    ok = ok && WriteParts(fd, parts, partCount);
    if (ok && fsync(fd) != 0) ok = 0;
    if (ok && unnamed) ok = named = NameUnnamed(fd, name, size, target);
    if (fd >= 0 && close(fd) != 0 && ok) ok = 0;
    if (ok && rename(name, target) != 0) ok = 0;
    if (!ok && named) RemoveKeepingErrno(name);
    int saved = errno;
    EndTemporaryGuard();
    free(name);
    errno = saved;
    return ok;
}

// A FIFO without a reader fails at once (ENXIO) instead of waiting for one;
// a reader that goes away fails the write (EPIPE) instead of ending the process.
static int WriteInPlace(const char* target, const FilePart* parts, int partCount)
{
    int fd = open(target, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    struct sigaction ignore = {}, previous;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);
    int ok = WriteParts(fd, parts, partCount);
    int saved = errno;
    if (close(fd) != 0 && ok) ok = 0, saved = errno;
    sigaction(SIGPIPE, &previous, nullptr);
    errno = saved;
    return ok;
}

// errno says why, through every clean-up step.
static int WriteTarget(const char* path, const FilePart* parts, int partCount)
{
    if (!path || !*path || partCount < 0 || (partCount && !parts)) {
        errno = EINVAL;
        return 0;
    }
    char* target = FinalLinkTarget(path);
    if (!target) return 0;
    struct stat old;
    int ok = 0;
    if (stat(target, &old) != 0) {
        if (errno == ENOENT) ok = WriteReplacing(target, nullptr, parts, partCount);
    } else if (S_ISDIR(old.st_mode)) {
        errno = EISDIR;
    } else if (!S_ISREG(old.st_mode)) {
        ok = WriteInPlace(target, parts, partCount);
    } else if (access(target, W_OK) == 0) {
        // The folder may allow a rename over a file whose own mode forbids writing it.
        ok = WriteReplacing(target, &old, parts, partCount);
    }
    int saved = errno;
    free(target);
    errno = saved;
    return ok;
}

int WriteWholeFile(const char* path, const FilePart* parts, int partCount, Failure* failure)
{
    if (WriteTarget(path, parts, partCount)) return 1;
    return FailWithSystemError(failure, FailureWrite, errno);
}
