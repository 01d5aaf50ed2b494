// The user's folders on Windows: a folder is writable when a file can be
// created in it (the access rights of a folder are not in its attributes),
// the home folder is the profile's.
#include <windows.h>

#include "platform/user_folders.h"

int FolderWritable(const char* folder)
{
    if (!folder || !folder[0]) return 0;
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    char probe[MAX_PATH];
    // GetTempFileNameA creates the file under a fresh name; it goes again at once.
    if (!GetTempFileNameA(folder, "lvx", 0, probe)) return 0;
    DeleteFileA(probe);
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
