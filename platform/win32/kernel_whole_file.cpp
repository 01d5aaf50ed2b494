// WriteWholeFile on Windows: a temporary file created new beside the target,
// every write checked, flushed to disk, then moved over the target in one
// step. MoveFileEx is used rather than ReplaceFile: ReplaceFile can fail half
// way and leave neither file under the target's name.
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
    default: return EIO;
    }
}

static int WriteAll(HANDLE file, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x40000000u ? 0x40000000u : (DWORD)size;
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return 0;
        bytes += written;
        size -= written;
    }
    return 1;
}

static int WriteParts(HANDLE file, const FilePart* parts, int partCount)
{
    for (int i = 0; i < partCount; i++)
        if (parts[i].size && (!parts[i].data || !WriteAll(file, parts[i].data, parts[i].size))) return 0;
    return 1;
}

// A name in the target's folder nobody else holds: CREATE_NEW never opens a
// file that is already there.
static HANDLE OpenTemporary(const char* target, char** name)
{
    const char* slash = strrchr(target, '\\');
    const char* other = strrchr(target, '/');
    if (other && (!slash || other > slash)) slash = other;
    if (!slash && target[0] && target[1] == ':') slash = target + 1;  // "C:name"
    size_t folderLength = slash ? (size_t)(slash - target) + 1 : 0;
    size_t size = folderLength + 40;
    *name = static_cast<char*>(malloc(size));
    if (!*name) return INVALID_HANDLE_VALUE;
    static unsigned counter;
    for (int attempt = 0; attempt < 100; attempt++) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        unsigned tag = (unsigned)now.LowPart ^ ((unsigned)GetCurrentProcessId() << 12) ^
                       (++counter * 2654435761u);
        snprintf(*name, size, "%.*s.lumivex-%08x.tmp", (int)folderLength, target, tag);
        HANDLE file = CreateFileAtPath(*name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

static int WriteReplacing(const char* target, const FilePart* parts, int partCount)
{
    char* name = nullptr;
    HANDLE file = OpenTemporary(target, &name);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        free(name);
        return 0;
    }
    int ok = WriteParts(file, parts, partCount);
    if (ok && !FlushFileBuffers(file)) ok = 0;
    DWORD error = ok ? 0 : GetLastError();
    if (!CloseHandle(file) && ok) {
        ok = 0;
        error = GetLastError();
    }
    if (ok && !MovePath(name, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = 0;
        error = GetLastError();
    }
    if (!ok) DeletePath(name);
    free(name);
    if (!ok) errno = ErrnoOf(error);
    return ok;
}

// Devices (NUL, COM1) and pipes cannot be replaced; they are written as they are.
static int WriteInPlace(const char* target, const FilePart* parts, int partCount)
{
    HANDLE file = CreateFileAtPath(target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return 0;
    }
    int ok = WriteParts(file, parts, partCount);
    if (!ok) errno = ErrnoOf(GetLastError());
    if (!CloseHandle(file) && ok) {
        ok = 0;
        errno = ErrnoOf(GetLastError());
    }
    return ok;
}

// What the path names: 0 nothing yet, 1 a file on disk, 2 a device or pipe,
// -1 a folder, a read-only file or something that cannot be told.
static int TargetKind(const char* target)
{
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

// errno says why, through every clean-up step.
static int WriteTarget(const char* path, const FilePart* parts, int partCount)
{
    if (!path || !*path || partCount < 0 || (partCount && !parts)) {
        errno = EINVAL;
        return 0;
    }
    switch (TargetKind(path)) {
    case 0:
    case 1: return WriteReplacing(path, parts, partCount);
    case 2: return WriteInPlace(path, parts, partCount);
    default: return 0;
    }
}

int WriteWholeFile(const char* path, const FilePart* parts, int partCount, Failure* failure)
{
    if (WriteTarget(path, parts, partCount)) return 1;
    return FailWithSystemError(failure, FailureWrite, errno);
}
