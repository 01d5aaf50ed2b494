/*
 * Opens an existing path through the Win32 call without asking for read or write access, then
 * closes it.
 */
#include "image/file_exists.h"

#include "platform/win32_api.h"

int FileExists(const char* path)
{
    if (path == nullptr) return 0;
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
    return 1;
}
