// The user's folders on Windows: a folder is writable when a file can be
// created in it (the access rights of a folder are not in its attributes),
// the home folder is the profile's, in the code page of the A functions the
// program hands it to.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/user_folders.h"
#include "platform/win32/wide_path.h"

int FolderWritable(const char* folder)
{
    if (!folder || !folder[0]) return 0;
    DWORD attributes = PathAttributes(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    // A file created under a name nobody holds, gone again once closed.
    size_t length = strlen(folder);
    size_t size = length + 48;
    char* probe = static_cast<char*>(malloc(size));
    if (!probe) return 0;
    const char* separator = folder[length - 1] == '\\' || folder[length - 1] == '/' ? "" : "\\";
    snprintf(probe, size, "%s%s.lumivex-probe-%lu-%lu.tmp", folder, separator, GetCurrentProcessId(), GetTickCount());
    HANDLE file = CreateFileAtPath(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    free(probe);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
    return 1;
}

DWORD GetHomeFolder(char* buffer, DWORD size)
{
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    DWORD length = GetEnvironmentVariableA("USERPROFILE", buffer, size);
    if (length == 0 || length >= size) {
        buffer[0] = 0;
        return 0;
    }
    return length;
}
