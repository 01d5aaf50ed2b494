// ReadWholeFileBytes on Windows: only disk files are read, so a pipe or a
// console named as an input is refused instead of waited on.
#include <stdlib.h>

#include "platform/file_read.h"
#include "platform/win32_api.h"

int ReadWholeFileBytes(const char* path, unsigned char** data, uint32_t* size)
{
    *data = nullptr;
    *size = 0;
    if (!path) return FileReadMissing;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED && (GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY)
                   ? FileReadNotRegular
                   : FileReadMissing;
    int result = FileReadFailed;
    LARGE_INTEGER length;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        result = FileReadNotRegular;
    } else if (!GetFileSizeEx(file, &length)) {
        result = FileReadFailed;
    } else if (length.QuadPart < 0 || (unsigned long long)length.QuadPart > UINT32_MAX) {
        result = FileReadTooLarge;
    } else {
        DWORD total = (DWORD)length.QuadPart;
        unsigned char* bytes = static_cast<unsigned char*>(malloc(total ? total : 1));
        DWORD done = 0;
        if (!bytes) result = FileReadNoMemory;
        while (bytes && done < total) {
            DWORD n = 0;
            if (!ReadFile(file, bytes + done, total - done, &n, nullptr) || n == 0) break;
            done += n;
        }
        if (bytes && done == total) {
            *data = bytes;
            *size = total;
            result = FileReadDone;
        } else {
            free(bytes);
        }
    }
    CloseHandle(file);
    return result;
}
