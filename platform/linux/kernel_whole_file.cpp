// WriteWholeFile on POSIX: an exclusive temporary file beside the target,
// every write checked, fsync, then rename over the target.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/atomic_file.h"

static int WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return 0;
        bytes += written;
        size -= (size_t)written;
    }
    return 1;
}

static int WriteParts(int fd, const FilePart* parts, int partCount)
{
    for (int i = 0; i < partCount; i++)
        if (parts[i].size && (!parts[i].data || !WriteAll(fd, parts[i].data, parts[i].size))) return 0;
    return 1;
}

// The file a symbolic link points at is the one to replace, as writing
// through the link would; the link itself stays.
static char* ResolveTarget(const char* path)
{
    struct stat link;
    if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
        char* resolved = realpath(path, nullptr);
        if (resolved) return resolved;
    }
    return strdup(path);
}

// A name in the target's folder nobody else holds: created with O_EXCL, so
// an existing file (or a link planted there) is never opened.
static int OpenTemporary(const char* target, mode_t mode, char** name)
{
    const char* slash = strrchr(target, '/');
    size_t folderLength = slash ? (size_t)(slash - target) + 1 : 0;
    size_t size = folderLength + 40;
    *name = static_cast<char*>(malloc(size));
    if (!*name) return -1;
    static unsigned counter;
    for (int attempt = 0; attempt < 100; attempt++) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned tag = (unsigned)now.tv_nsec ^ ((unsigned)getpid() << 12) ^ (++counter * 2654435761u);
        snprintf(*name, size, "%.*s.lumivex-%08x.tmp", (int)folderLength, target, tag);
        int fd = open(*name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

static int WriteInPlace(const char* target, const FilePart* parts, int partCount)
{
    int fd = open(target, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return 0;
    int ok = WriteParts(fd, parts, partCount);
    if (close(fd) != 0) ok = 0;
    return ok;
}

static int WriteReplacing(const char* target, const struct stat* old, const FilePart* parts,
                          int partCount)
{
    char* name = nullptr;
    int fd = OpenTemporary(target, 0666, &name);
    if (fd < 0) {
        free(name);
        return 0;
    }
    // An existing file keeps its permissions, as it would when rewritten in place.
    if (old) fchmod(fd, old->st_mode & 0777);
    int ok = WriteParts(fd, parts, partCount);
    if (ok && fsync(fd) != 0) ok = 0;
    if (close(fd) != 0) ok = 0;
    if (ok && rename(name, target) != 0) ok = 0;
    if (!ok) unlink(name);
    free(name);
    return ok;
}

int WriteWholeFile(const char* path, const FilePart* parts, int partCount)
{
    if (!path || !*path || partCount < 0 || (partCount && !parts)) return 0;
    char* target = ResolveTarget(path);
    if (!target) return 0;
    struct stat old;
    int exists = stat(target, &old) == 0;
    int ok = 0;
    if (!exists)
        ok = WriteReplacing(target, nullptr, parts, partCount);
    else if (!S_ISDIR(old.st_mode) && !S_ISREG(old.st_mode))
        ok = WriteInPlace(target, parts, partCount);
    else if (S_ISREG(old.st_mode) && access(target, W_OK) == 0)
        ok = WriteReplacing(target, &old, parts, partCount);
    free(target);
    return ok;
}
