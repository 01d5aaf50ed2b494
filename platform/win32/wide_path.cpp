#include "platform/win32/wide_path.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

// The longest name the plain Win32 names take, less the room CreateDirectory
// keeps for an 8.3 file name inside a folder.
static const size_t kPlainNameLength = MAX_PATH - 12;

static wchar_t* Converted(UINT codePage, DWORD flags, const char* text)
{
    int length = MultiByteToWideChar(codePage, flags, text, -1, nullptr, 0);
    if (length <= 0) return nullptr;
    wchar_t* wide = static_cast<wchar_t*>(malloc((size_t)length * sizeof(wchar_t)));
    if (!wide) {
        errno = ENOMEM;
        return nullptr;
    }
    if (MultiByteToWideChar(codePage, flags, text, -1, wide, length) != length) {
        free(wide);
        return nullptr;
    }
    return wide;
}

static int StartsWith(const wchar_t* text, const wchar_t* start)
{
    return wcsncmp(text, start, wcslen(start)) == 0;
}

// The full path, "." and ".." resolved and "/" made "\", under \\?\ (a
// share's \\server\share under \\?\UNC\), which the system reads unchanged.
static wchar_t* Prefixed(wchar_t* wide)
{
    DWORD length = GetFullPathNameW(wide, 0, nullptr, nullptr);
    if (length == 0) return wide;  // the system will say what is wrong with it
    wchar_t* full = static_cast<wchar_t*>(malloc((size_t)length * sizeof(wchar_t)));
    if (!full) {
        free(wide);
        errno = ENOMEM;
        return nullptr;
    }
    DWORD got = GetFullPathNameW(wide, length, full, nullptr);
    free(wide);
    if (got == 0 || got >= length) {
        free(full);
        errno = EINVAL;
        return nullptr;
    }
    int share = StartsWith(full, L"\\\\");
    const wchar_t* prefix = share ? L"\\\\?\\UNC\\" : L"\\\\?\\";
    const wchar_t* rest = share ? full + 2 : full;
    size_t size = wcslen(prefix) + wcslen(rest) + 1;
    wchar_t* prefixed = static_cast<wchar_t*>(malloc(size * sizeof(wchar_t)));
    if (prefixed) {
        wcscpy(prefixed, prefix);
        wcscat(prefixed, rest);
    } else {
        errno = ENOMEM;
    }
    free(full);
    return prefixed;
}

wchar_t* WidePath(const char* path)
{
    if (!path || !*path) {
        errno = EINVAL;
        return nullptr;
    }
    errno = 0;
    wchar_t* wide = Converted(CP_UTF8, MB_ERR_INVALID_CHARS, path);
    if (!wide && errno != ENOMEM && GetACP() != CP_UTF8) wide = Converted(CP_ACP, 0, path);
    if (!wide) {
        if (errno != ENOMEM) errno = EINVAL;
        return nullptr;
    }
    // Names the system already reads as they are: \\?\ and devices (\\.\).
    if (wcslen(wide) < kPlainNameLength || StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
    return Prefixed(wide);
}

char* NarrowText(const wchar_t* text)
{
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return nullptr;
    char* narrow = static_cast<char*>(malloc((size_t)length));
    if (narrow && WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, length, nullptr, nullptr) != length) {
        free(narrow);
        narrow = nullptr;
    }
    return narrow;
}

static wchar_t* WideOrLastError(const char* path)
{
    wchar_t* wide = WidePath(path);
    if (!wide) SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_NAME);
    return wide;
}

// free() may change the last error; the system's own is the one callers read.
static void FreeKeepingError(wchar_t* wide)
{
    DWORD error = GetLastError();
    free(wide);
    SetLastError(error);
}

// call's result on the wide form of path, or failed when it has none.
template <typename Result, typename Call>
static Result OnWidePath(const char* path, Result failed, Call call)
{
    wchar_t* wide = WideOrLastError(path);
    if (!wide) return failed;
    Result result = call(wide);
    FreeKeepingError(wide);
    return result;
}

HANDLE CreateFileAtPath(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                        DWORD flags, HANDLE pattern)
{
    return OnWidePath(path, INVALID_HANDLE_VALUE, [&](const wchar_t* wide) {
        return CreateFileW(wide, access, share, security, disposition, flags, pattern);
    });
}

DWORD PathAttributes(const char* path) { return OnWidePath(path, INVALID_FILE_ATTRIBUTES, GetFileAttributesW); }

BOOL MovePath(const char* from, const char* to, DWORD flags)
{
    return OnWidePath(from, (BOOL)FALSE, [&](const wchar_t* source) {
        return OnWidePath(to, (BOOL)FALSE, [&](const wchar_t* target) { return MoveFileExW(source, target, flags); });
    });
}

BOOL DeletePath(const char* path) { return OnWidePath(path, (BOOL)FALSE, DeleteFileW); }
