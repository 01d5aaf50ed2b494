// The atomic writer on Windows: a temporary file created new beside the
// target, every write checked, flushed to disk, then moved over the target in
// one step. MoveFileEx is used rather than ReplaceFile: ReplaceFile can fail
// half way and leave neither file under the target's name. Several files put
// in place as one unit move each old file to a name of its own first, and
// move them back if any later step fails.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/atomic_file.h"
#include "platform/win32/wide_path.h"
#include "platform/win32_api.h"

// errno for the system's reason, as the callers report it on every platform.
static int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    default: return EIO;
    }
}

struct AtomicFile {
    HANDLE handle;      // where the bytes go; INVALID_HANDLE_VALUE once closed
    int ownsHandle;     // 0 for the standard output, which stays open
    int inPlace;        // a device, a pipe or the standard output: never moved
    char* target;       // the path as given
    char* temporary;    // beside it while it holds the new bytes, or null
    char* backup;       // the old file moved aside while a set is put in place, or null
    int existed;        // a file was at the target
    int placed;         // the new file is at the target
    int error;          // errno of the first failed append, 0 while all is well
};

static int WriteAll(HANDLE file, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x40000000u ? 0x40000000u : (DWORD)size;
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr)) return 0;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return 0;
        }
        bytes += written;
        size -= written;
    }
    return 1;
}

// A name beside target no file has yet, for a file of ours ("tmp") or an old
// file moved aside ("old"); null when out of memory.
static char* NameBeside(const char* target, const char* suffix)
{
    const char* slash = strrchr(target, '\\');
    const char* other = strrchr(target, '/');
    if (other && (!slash || other > slash)) slash = other;
    if (!slash && target[0] && target[1] == ':') slash = target + 1;  // "C:name"
    size_t folderLength = slash ? (size_t)(slash - target) + 1 : 0;
    size_t size = folderLength + 40;
    char* name = static_cast<char*>(malloc(size));
    if (!name) return nullptr;
    static LONG counter;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    unsigned tag = (unsigned)now.LowPart ^ ((unsigned)GetCurrentProcessId() << 12) ^
                   ((unsigned)InterlockedIncrement(&counter) * 2654435761u);
    snprintf(name, size, "%.*s.lumivex-%08x.%s", (int)folderLength, target, tag, suffix);
    return name;
}

// CREATE_NEW never opens a file that is already there.
static int OpenTemporary(AtomicFile* file)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        file->temporary = NameBeside(file->target, "tmp");
        if (!file->temporary) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        file->handle = CreateFileAtPath(file->temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file->handle != INVALID_HANDLE_VALUE) return 1;
        DWORD error = GetLastError();
        free(file->temporary);
        file->temporary = nullptr;
        SetLastError(error);
        if (error != ERROR_FILE_EXISTS) return 0;
    }
    return 0;
}

// Devices (NUL, COM1) and pipes cannot be replaced; they are written as they are.
static int OpenInPlace(AtomicFile* file)
{
    file->inPlace = 1;
    if (strcmp(file->target, StandardOutputPath()) == 0) {
        file->handle = GetStdHandle(STD_OUTPUT_HANDLE);
        if (!file->handle) {
            file->handle = INVALID_HANDLE_VALUE;
            SetLastError(ERROR_INVALID_HANDLE);
        }
        return file->handle != INVALID_HANDLE_VALUE;
    }
    file->ownsHandle = 1;
    file->handle = CreateFileAtPath(file->target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file->handle != INVALID_HANDLE_VALUE;
}

// What the path names: 0 nothing yet, 1 a file on disk, 2 a device or pipe,
// -1 a folder, a read-only file or something that cannot be told (errno set).
static int TargetKind(const char* target)
{
    if (strcmp(target, StandardOutputPath()) == 0) return 2;
    DWORD attributes = PathAttributes(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return 0;
        // Devices answer no attributes on some versions; opening tells.
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        errno = EISDIR;
        return -1;
    }
    HANDLE probe = CreateFileAtPath(target, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return -1;
    }
    DWORD type = GetFileType(probe);
    CloseHandle(probe);
    if (type != FILE_TYPE_DISK) return 2;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) {
        errno = EACCES;
        return -1;
    }
    return 1;
}

// Closes the handle if it is ours; 1 when that went well. The last error says why not.
static int CloseFile(AtomicFile* file)
{
    HANDLE handle = file->handle;
    file->handle = INVALID_HANDLE_VALUE;
    if (handle == INVALID_HANDLE_VALUE || !file->ownsHandle) return 1;
    return CloseHandle(handle) != 0;
}

// Frees file, deleting its temporary file if it still has one; errno is kept.
static void FreeFile(AtomicFile* file)
{
    int saved = errno;
    CloseFile(file);
    if (file->temporary) DeletePath(file->temporary);
    free(file->temporary);
    free(file->backup);
    free(file->target);
    free(file);
    errno = saved;
}

int BeginAtomicFile(const char* path, AtomicFile** file, Failure* failure)
{
    if (file) *file = nullptr;
    if (!path || !*path || !file) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    AtomicFile* made = static_cast<AtomicFile*>(calloc(1, sizeof(AtomicFile)));
    if (!made || !(made->target = strdup(path))) {
        free(made);
        return FailWithSystemError(failure, FailureWrite, errno = ENOMEM);
    }
    made->handle = INVALID_HANDLE_VALUE;
    int kind = TargetKind(path);
    int ok = kind >= 0;
    if (kind == 2) {
        ok = OpenInPlace(made);
    } else if (ok) {
        made->existed = kind == 1;
        made->ownsHandle = 1;
        ok = OpenTemporary(made);
    }
    if (!ok) {
        if (kind >= 0) errno = ErrnoOf(GetLastError());
        FreeFile(made);
        return FailWithSystemError(failure, FailureWrite, errno);
    }
    *file = made;
    return 1;
}

int AppendAtomicFile(AtomicFile* file, const void* bytes, size_t size, Failure* failure)
{
    if (!file || (size && !bytes)) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    if (file->error) return FailWithSystemError(failure, FailureWrite, errno = file->error);
    if (WriteAll(file->handle, bytes, size)) return 1;
    file->error = ErrnoOf(GetLastError());
    return FailWithSystemError(failure, FailureWrite, errno = file->error);
}

void AbandonAtomicFile(AtomicFile* file)
{
    if (file) FreeFile(file);
}

// Everything up to the move: the bytes on disk and the file closed. errno says why not.
static int MakeReady(AtomicFile* file)
{
    if (file->error) {
        errno = file->error;
        return 0;
    }
    int ok = file->inPlace || FlushFileBuffers(file->handle);
    DWORD error = ok ? 0 : GetLastError();
    if (!CloseFile(file) && ok) {
        ok = 0;
        error = GetLastError();
    }
    if (!ok) errno = ErrnoOf(error);
    return ok;
}

static int Place(AtomicFile* file)
{
    if (!MovePath(file->temporary, file->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        errno = ErrnoOf(GetLastError());
        return 0;
    }
    free(file->temporary);
    file->temporary = nullptr;
    file->placed = 1;
    return 1;
}

int CommitAtomicFile(AtomicFile* file, Failure* failure)
{
    if (!file) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    int ok = MakeReady(file) && (file->inPlace || Place(file));
    int error = errno;
    FreeFile(file);
    if (ok) return 1;
    return FailWithSystemError(failure, FailureWrite, errno = error);
}

// The old file moved to a name of its own (never over another file) and the
// new one moved to the target; on failure the old file is back.
static int PlaceKeepingOld(AtomicFile* file)
{
    for (int attempt = 0; file->existed && !file->backup && attempt < 100; attempt++) {
        file->backup = NameBeside(file->target, "old");
        if (!file->backup) {
            errno = ENOMEM;
            return 0;
        }
        if (MovePath(file->target, file->backup, MOVEFILE_WRITE_THROUGH)) break;
        DWORD error = GetLastError();
        free(file->backup);
        file->backup = nullptr;
        if (error == ERROR_FILE_NOT_FOUND) break;  // gone meanwhile: nothing to put back
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            errno = ErrnoOf(error);
            return 0;
        }
    }
    if (Place(file)) return 1;
    int saved = errno;
    if (file->backup && MovePath(file->backup, file->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        free(file->backup);
        file->backup = nullptr;
    }
    errno = saved;
    return 0;
}

int CommitAtomicFiles(AtomicFile** files, int count, Failure* failure)
{
    if (count < 0 || (count && !files)) return FailWithSystemError(failure, FailureWrite, errno = EINVAL);
    int error = 0;
    for (int i = 0; i < count; ++i)
        if (!files[i]) error = EINVAL;
    // Every byte on disk before any target changes.
    for (int i = 0; i < count && !error; ++i)
        if (!MakeReady(files[i])) error = errno;
    for (int i = 0; i < count && !error; ++i)
        if (!files[i]->inPlace && !PlaceKeepingOld(files[i])) error = errno;
    // The last first, so that a target named twice ends as it was before the first.
    for (int i = count - 1; i >= 0 && error; --i) {
        AtomicFile* file = files[i];
        if (!file || !file->placed) continue;
        if (!file->backup) {
            DeletePath(file->target);
        } else if (MovePath(file->backup, file->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            free(file->backup);
            file->backup = nullptr;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!files[i]) continue;
        // Where putting an old file back failed, its second name stays rather than the file being lost.
        if (!error && files[i]->backup) DeletePath(files[i]->backup);
        FreeFile(files[i]);
    }
    if (!error) return 1;
    return FailWithSystemError(failure, FailureWrite, errno = error);
}

// '<' and '>' are in no Windows file name, so this names no file.
const char* StandardOutputPath(void)
{
    return "<stdout>";
}

int StandardOutputIsTerminal(void)
{
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode;
    return output && output != INVALID_HANDLE_VALUE && GetFileType(output) == FILE_TYPE_CHAR &&
           GetConsoleMode(output, &mode);
}
