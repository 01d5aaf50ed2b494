// Paths as the system's W functions take them. The programs hold paths as
// UTF-8 (the manifest makes it the code page of every A function); where
// Windows ignores that setting (before Windows 10 1903) the A functions hand
// out text in the ANSI code page instead, and a path that is not UTF-8 is
// read in that code page. A path too long for the plain Win32 names gets
// the \\?\ prefix, which lifts the MAX_PATH limit: such names are passed to
// the file system as they are, so the path is made full and plain first.
#pragma once

#include <windows.h>

// The path in UTF-16 in an allocation the caller frees with free(), or null
// (errno ENOMEM, or EINVAL for an empty path or one no code page reads).
wchar_t* WidePath(const char* path);

// The UTF-16 text in UTF-8, allocated as above; null when out of memory.
char* NarrowText(const wchar_t* text);

// CreateFileA, GetFileAttributesA, MoveFileExA and DeleteFileA for program
// paths of any name and length: the same arguments and results, through the
// W functions. A path no code page reads fails with ERROR_INVALID_NAME.
HANDLE CreateFileAtPath(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                        DWORD flags, HANDLE pattern);
DWORD PathAttributes(const char* path);
BOOL MovePath(const char* from, const char* to, DWORD flags);
BOOL DeletePath(const char* path);
