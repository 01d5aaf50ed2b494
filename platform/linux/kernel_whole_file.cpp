// The atomic writer on POSIX. A regular file is replaced whole: the bytes go
// to an unnamed file in the target's folder (O_TMPFILE) that is named only
// once complete, or, where the file system has no unnamed files, to an
// exclusive temporary name that is removed on every failure and on a stop
// signal. Names are made relative to the open folder, and ours are short, so
// a target whose path is close to PATH_MAX is as writable as any. A device,
// a FIFO or one of the process's own descriptors is written in place and
// never renamed over or removed.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/atomic_file_backend.h"
#include "platform/linux/kernel_link_target.h"
#include "platform/linux/kernel_temp_cleanup.h"
#include "platform/linux/kernel_whole_file.h"

static int RenameInFolder(int folder, const char* from, const char* to)
{
    return renameat(folder, from, folder, to);
}

int wholeFileUnnamedAllowed = 1;
int (*wholeFilePlace)(int folder, const char* from, const char* to) = RenameInFolder;

enum { kShortNameSize = 32 };

struct AtomicFile {
    int fd;               // where the bytes go; -1 once closed
    int folder;           // the target's folder; -1 for a file written in place
    char* target;         // the final target, links followed
    const char* leaf;     // its last piece, inside target
    int inPlace;          // a device, FIFO or own descriptor: never renamed
    int unnamed;          // an unnamed file, named only once complete
    int slot;             // the guard slot of the temporary name, -1 for none
    int guarded;          // holds one BeginTemporaryGuard
    int ignoresPipe;      // holds one IgnoreBrokenPipes
    int error;            // errno of the first failed append, 0 while all is well
    // While a set is put in place: the old file's second name, and where it is.
    int backedUp, movedAside, placed;
    char temporary[kShortNameSize];  // in folder; "" while it has no name of ours
    char backup[kShortNameSize];
};

// A reader of a pipe or FIFO that goes away fails the write (EPIPE) instead of
// ending the process; counted, since several such files may be open at once.
static pthread_mutex_t pipeLock = PTHREAD_MUTEX_INITIALIZER;
static int pipeUsers;
static struct sigaction pipeBefore;

static void IgnoreBrokenPipes(void)
{
    pthread_mutex_lock(&pipeLock);
    if (pipeUsers++ == 0) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &pipeBefore);
    }
    pthread_mutex_unlock(&pipeLock);
}

static void RestoreBrokenPipes(void)
{
    pthread_mutex_lock(&pipeLock);
    if (--pipeUsers == 0) sigaction(SIGPIPE, &pipeBefore, nullptr);
    pthread_mutex_unlock(&pipeLock);
}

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

// A short name in the folder, different at each call and in each process.
static void PickShortName(char name[kShortNameSize], const char* suffix)
{
    static unsigned counter;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned tag = (unsigned)now.tv_nsec ^ ((unsigned)getpid() << 12) ^
                   (__atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED) * 2654435761u);
    snprintf(name, kShortNameSize, ".lumivex-%08x.%s", tag, suffix);
}

// The target's folder, opened once so that every later name is short and
// relative to it; leaf is set to the last piece of target.
static int OpenFolderOf(const char* target, const char** leaf)
{
    const char* slash = strrchr(target, '/');
    *leaf = slash ? slash + 1 : target;
    if (!**leaf) {
        errno = EISDIR;
        return -1;
    }
    size_t length = slash ? (size_t)(slash - target) : 0;
    char* dir = static_cast<char*>(malloc(length + 2));
    if (!dir) return -1;
    if (!slash) {
        strcpy(dir, ".");
    } else if (length == 0) {
        strcpy(dir, "/");
    } else {
        memcpy(dir, target, length);
        dir[length] = 0;
    }
#ifdef O_PATH
    int folder = open(dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    int folder = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    int saved = errno;
    free(dir);
    errno = saved;
    return folder;
}

// Picks temporary names, each guarded before it exists, until make takes
// one: it returns 1, or 0 with errno, EEXIST to try another name. 1 with
// file->temporary set; 0 with errno and no name kept.
static int TakeTemporaryName(AtomicFile* file, int (*make)(AtomicFile* file, void* context), void* context)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        PickShortName(file->temporary, "tmp");
        file->slot = GuardTemporaryName(file->folder, file->temporary);
        if (file->slot < 0) break;
        if (make(file, context)) return 1;
        int saved = errno;
        ReleaseTemporaryName(file->slot);
        file->slot = -1;
        errno = saved;
        if (errno != EEXIST) break;
    }
    file->temporary[0] = 0;
    return 0;
}

static int CreateAtName(AtomicFile* file, void* context)
{
    int fd = openat(file->folder, file->temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    *static_cast<const mode_t*>(context));
    if (fd < 0) return 0;
    file->fd = fd;
    return 1;
}

// A name in the folder nobody else holds: created with O_EXCL, so an
// existing file (or a link planted there) is never opened.
static int CreateNamed(AtomicFile* file, mode_t mode)
{
    return TakeTemporaryName(file, CreateAtName, &mode) ? file->fd : -1;
}

// An unnamed file in the folder, or -1 where the file system (or the kernel)
// has none, or where it could not be named later: an unprivileged process
// names it through /proc.
static int OpenUnnamed(int folder, mode_t mode)
{
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) != 0) return -1;
    return openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    return -1;
#endif
}

static int LinkAtName(AtomicFile* file, void* context)
{
    return linkat(AT_FDCWD, static_cast<const char*>(context), file->folder, file->temporary, AT_SYMLINK_FOLLOW) == 0;
}

// Gives the complete unnamed file a temporary name, through /proc as
// unprivileged processes must; 1 when it has one.
static int NameUnnamed(AtomicFile* file)
{
    char procPath[64];
    snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", file->fd);
    if (!TakeTemporaryName(file, LinkAtName, procPath)) return 0;
    file->unnamed = 0;
    return 1;
}

// Closes and frees file, removing its temporary name if it still has one;
// errno is kept through every step.
static void FreeFile(AtomicFile* file)
{
    int saved = errno;
    if (file->fd >= 0) close(file->fd);
    if (file->temporary[0]) unlinkat(file->folder, file->temporary, 0);
    ReleaseTemporaryName(file->slot);
    if (file->folder >= 0) close(file->folder);
    if (file->guarded) EndTemporaryGuard();
    if (file->ignoresPipe) RestoreBrokenPipes();
    free(file->target);
    free(file);
    errno = saved;
}

// A FIFO without a reader fails at once (ENXIO) instead of waiting for one.
static int OpenInPlace(AtomicFile* file)
{
    int own = OwnDescriptorNamed(file->target);
    if (own >= 0) {
        file->fd = fcntl(own, F_DUPFD_CLOEXEC, 3);
    } else {
        file->fd = open(file->target, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        int flags = file->fd >= 0 ? fcntl(file->fd, F_GETFL) : -1;
        if (flags >= 0) fcntl(file->fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (file->fd < 0) return 0;
    file->inPlace = 1;
    file->ignoresPipe = 1;
    IgnoreBrokenPipes();
    return 1;
}

static int OpenReplacing(AtomicFile* file, const struct stat* old)
{
    file->folder = OpenFolderOf(file->target, &file->leaf);
    if (file->folder < 0) return 0;
    BeginTemporaryGuard();
    file->guarded = 1;
    file->fd = wholeFileUnnamedAllowed ? OpenUnnamed(file->folder, 0666) : -1;
    file->unnamed = file->fd >= 0;
    if (!file->unnamed) file->fd = CreateNamed(file, 0666);
    if (file->fd < 0) return 0;
    // An existing file keeps its permissions, as it would when rewritten in place.
    if (old) fchmod(file->fd, old->st_mode & 0777);
    return 1;
}

static int OpenTarget(AtomicFile* file)
{
    if (OwnDescriptorNamed(file->target) >= 0) return OpenInPlace(file);
    struct stat old;
    if (stat(file->target, &old) != 0) return errno == ENOENT && OpenReplacing(file, nullptr);
    if (S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return 0;
    }
    if (!S_ISREG(old.st_mode)) return OpenInPlace(file);
    // The folder may allow a rename over a file whose own mode forbids writing it.
    return access(file->target, W_OK) == 0 && OpenReplacing(file, &old);
}

int BeginAtomicFile(const char* path, AtomicFile** file, Failure* failure)
{
    if (file) *file = nullptr;
    if (!path || !*path || !file) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    AtomicFile* made = static_cast<AtomicFile*>(calloc(1, sizeof(AtomicFile)));
    if (!made) return FailWithSystemError(failure, FailureWrite, errno = ENOMEM);
    made->fd = made->folder = made->slot = -1;
    made->target = FinalLinkTarget(path);
    if (!made->target || !OpenTarget(made)) {
        int error = errno;
        FreeFile(made);
        return FailWithSystemError(failure, FailureWrite, errno = error);
    }
    *file = made;
    return 1;
}

int AppendAtomicFile(AtomicFile* file, const void* bytes, size_t size, Failure* failure)
{
    if (!file || (size && !bytes)) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    if (file->error) return FailWithSystemError(failure, FailureWrite, errno = file->error);
    if (WriteAll(file->fd, bytes, size)) return 1;
    file->error = errno;
    return FailWithSystemError(failure, FailureWrite, errno);
}

void AbandonAtomicFile(AtomicFile* file)
{
    if (file) FreeFile(file);
}

// Everything up to the rename: the bytes on disk and a temporary name that
// holds them. errno says why not.
static int MakeReady(AtomicFile* file)
{
    if (file->error) {
        errno = file->error;
        return 0;
    }
    if (file->inPlace) return 1;
    if (fsync(file->fd) != 0) return 0;
    if (file->unnamed && !NameUnnamed(file)) return 0;
    int fd = file->fd;
    file->fd = -1;
    return close(fd) == 0;
}

static int Place(AtomicFile* file)
{
    if (wholeFilePlace(file->folder, file->temporary, file->leaf) != 0) return 0;
    file->temporary[0] = 0;
    ReleaseTemporaryName(file->slot);
    file->slot = -1;
    return 1;
}

int PutAtomicFileInPlace(AtomicFile* file, Failure* failure)
{
    if (!file) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    int ok = MakeReady(file);
    if (ok && file->inPlace) {
        int fd = file->fd;
        file->fd = -1;
        ok = close(fd) == 0;
    }
    if (ok && !file->inPlace) ok = Place(file);
    int error = errno;
    FreeFile(file);
    if (ok) return 1;
    return FailWithSystemError(failure, FailureWrite, errno = error);
}

// A second name for the old file at the target, so that it can be put back
// once the new one has replaced it: a hard link, or where the file system
// has none, the old file itself is moved there just before the replacement.
static int KeepOldFile(AtomicFile* file)
{
    // Asked now, not at the start: a file that has appeared at the target
    // meanwhile is somebody's, and is put back like any other.
    for (int attempt = 0; attempt < 100; attempt++) {
        PickShortName(file->backup, "old");
        if (linkat(file->folder, file->leaf, file->folder, file->backup, 0) == 0) {
            file->backedUp = 1;
            return 1;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) {  // nothing there to put back
            file->backup[0] = 0;
            return 1;
        }
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) {
            file->movedAside = 1;
            file->backup[0] = 0;
            return 1;
        }
        break;
    }
    file->backup[0] = 0;
    return 0;
}

// The old file moved to a name of its own, never over another file.
static int MoveOldAside(AtomicFile* file)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        PickShortName(file->backup, "old");
        int moved = renameat2(file->folder, file->leaf, file->folder, file->backup, RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL)  // a file system without the flag
            moved = renameat(file->folder, file->leaf, file->folder, file->backup);
        if (moved == 0) {
            file->backedUp = 1;
            return 1;
        }
        if (errno != EEXIST) break;
    }
    file->backup[0] = 0;
    return 0;
}

static int PlaceKeepingOld(AtomicFile* file)
{
    if (file->movedAside && !MoveOldAside(file)) return 0;
    if (Place(file)) {
        file->placed = 1;
        return 1;
    }
    int saved = errno;
    // A hard link's second name simply goes; a moved file comes back, or
    // where even that fails stays where it is rather than being lost.
    if (file->movedAside) {
        renameat(file->folder, file->backup, file->folder, file->leaf);
        file->backup[0] = 0;
        file->backedUp = 0;
    }
    errno = saved;
    return 0;
}

// The targets already replaced get their old files back, the last first, so
// that a target named twice in a set ends as it was before the first.
static void PutOldFilesBack(AtomicFile** files, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        AtomicFile* file = files[i];
        if (file->inPlace || !file->placed) continue;
        if (!file->backedUp) {
            unlinkat(file->folder, file->leaf, 0);
        } else {
            // Where even this fails the second name is the old file's only
            // one, and it stays rather than being lost.
            renameat(file->folder, file->backup, file->folder, file->leaf);
            file->backup[0] = 0;
        }
    }
}

int CommitAtomicFiles(AtomicFile** files, int count, Failure* failure)
{
    if (count < 0 || (count && !files)) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    int error = 0;
    for (int i = 0; i < count; ++i)
        if (!files[i]) error = EINVAL;
    // Every byte on disk before any target changes: until here a stop signal
    // removes the temporary names and nothing else.
    for (int i = 0; i < count && !error; ++i)
        if (files[i] && !MakeReady(files[i])) error = errno;
    HoldStopSignals();
    for (int i = 0; i < count && !error; ++i)
        if (!files[i]->inPlace && !KeepOldFile(files[i])) error = errno;
    for (int i = 0; i < count && !error; ++i) {
        if (HeldStopSignal()) error = EINTR;
        else if (!files[i]->inPlace && !PlaceKeepingOld(files[i])) error = errno;
    }
    if (!error && HeldStopSignal()) error = EINTR;
    if (error) PutOldFilesBack(files, count);
    for (int i = 0; i < count; ++i) {
        AtomicFile* file = files[i];
        if (!file) continue;
        if (file->backup[0]) unlinkat(file->folder, file->backup, 0);
        if (file->inPlace && file->fd >= 0) {
            int fd = file->fd;
            file->fd = -1;
            if (close(fd) != 0 && !error) error = errno;
        }
        FreeFile(file);
    }
    ReleaseStopSignals();
    if (!error) return 1;
    return FailWithSystemError(failure, FailureWrite, errno = error);
}

const char* StandardOutputPath(void)
{
    return "/dev/stdout";
}

int StandardOutputIsTerminal(void)
{
    return isatty(1);
}
