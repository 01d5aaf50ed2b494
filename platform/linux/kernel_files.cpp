// The kernel calls the program makes: its own path, the current directory,
// and opening an existing file to learn that it exists.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32_api.h"

static const uint32_t FILE_HANDLE_KIND = 0x4C564846u;  // "FHVL"

struct FileHandle {
    uint32_t kind;
    int fd;
};

static char moduleRecord;  // its address is the program's module handle

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    return moduleName ? nullptr : reinterpret_cast<HMODULE>(&moduleRecord);
}

// A path that does not fit is a failure (0), never a cut-off path that
// would name some other folder.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (!fileName || size == 0) return 0;
    fileName[0] = 0;
    if (module && module != GetModuleHandleA(nullptr)) return 0;
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || (size_t)length >= sizeof path || (DWORD)length >= size) return 0;
    memcpy(fileName, path, (size_t)length);
    fileName[length] = 0;
    return (DWORD)length;
}

// As on Windows: the length without the zero on success, the size needed
// (with the zero) when the buffer is too small, 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    char path[PATH_MAX];
    if (!getcwd(path, sizeof path)) return 0;
    size_t length = strlen(path);
    if (!buffer || length >= bufferLength) return (DWORD)(length + 1);
    memcpy(buffer, path, length + 1);
    return (DWORD)length;
}

BOOL SetCurrentDirectoryA(LPCSTR pathName)
{
    return pathName && pathName[0] && chdir(pathName) == 0;
}

static int OpenFlags(DWORD desiredAccess)
{
    int read = (desiredAccess & GENERIC_READ) != 0;
    int write = (desiredAccess & GENERIC_WRITE) != 0;
    if (read && write) return O_RDWR;
    if (write) return O_WRONLY;
    if (read) return O_RDONLY;
    return O_PATH;  // no access asked: the file need not be readable
}

// Only existing regular files open; a folder fails as it does on Windows
// without backup semantics.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile)
{
    (void)shareMode;
    (void)security;
    (void)flagsAndAttributes;
    (void)templateFile;
    if (!fileName || !fileName[0] || creationDisposition != OPEN_EXISTING) return INVALID_HANDLE_VALUE;
    int fd = open(fileName, OpenFlags(desiredAccess) | O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat info;
    FileHandle* handle = nullptr;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        handle = static_cast<FileHandle*>(malloc(sizeof(FileHandle)));
    if (!handle) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    handle->kind = FILE_HANDLE_KIND;
    handle->fd = fd;
    return handle;
}

BOOL CloseHandle(HANDLE object)
{
    if (!object || object == INVALID_HANDLE_VALUE) return FALSE;
    FileHandle* handle = static_cast<FileHandle*>(object);
    if (handle->kind != FILE_HANDLE_KIND) return FALSE;
    handle->kind = 0;
    close(handle->fd);
    free(handle);
    return TRUE;
}
