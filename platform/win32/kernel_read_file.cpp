// ReadWholeFileBytes on Windows. A folder, a device (CON, NUL, COM1) or a
// pipe is refused by its type before a byte is read, so nothing waits on it.
#include <stdlib.h>

#include "platform/file_read.h"
#include "platform/win32/wide_path.h"
#include "platform/win32_api.h"

static int ReadAll(HANDLE file, unsigned char* data, uint32_t size)
{
    uint32_t done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!ReadFile(file, data + done, size - done, &n, nullptr) || n == 0) return 0;  // or it shrank
        done += n;
    }
    return 1;
}

static int ReadOpened(HANDLE file, unsigned char** data, uint32_t* size)
{
    if (GetFileType(file) != FILE_TYPE_DISK) return FileReadNotRegular;
    LARGE_INTEGER length;
    if (!GetFileSizeEx(file, &length)) return FileReadFailed;
    if (length.QuadPart < 0 || (uint64_t)length.QuadPart > UINT32_MAX) return FileReadTooLarge;
    uint32_t bytesLength = (uint32_t)length.QuadPart;
    unsigned char* bytes = static_cast<unsigned char*>(malloc(bytesLength ? bytesLength : 1));
    if (!bytes) return FileReadNoMemory;
    if (!ReadAll(file, bytes, bytesLength)) {
        free(bytes);
        return FileReadFailed;
    }
    *data = bytes;
    *size = bytesLength;
    return FileReadDone;
}

int ReadWholeFileBytes(const char* path, unsigned char** data, uint32_t* size)
{
    *data = nullptr;
    *size = 0;
    if (!path || !*path) return FileReadMissing;
    DWORD attributes = PathAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FileReadNotRegular;
    HANDLE file = CreateFileAtPath(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileReadMissing;
    int result = ReadOpened(file, data, size);
    CloseHandle(file);
    return result;
}
