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

static int ReadOpened(HANDLE file, unsigned char** data, uint32_t* size, Failure* failure)
{
    if (GetFileType(file) != FILE_TYPE_DISK) return Fail(failure, FailureNotRegular);
    LARGE_INTEGER length;
    // A read that fails part way is told as a file cut short, as it always was.
    if (!GetFileSizeEx(file, &length)) return Fail(failure, FailureDamaged);
    if (length.QuadPart < 0 || (uint64_t)length.QuadPart > UINT32_MAX) return Fail(failure, FailureTooLarge);
    uint32_t bytesLength = (uint32_t)length.QuadPart;
    unsigned char* bytes = static_cast<unsigned char*>(malloc(bytesLength ? bytesLength : 1));
    if (!bytes) return Fail(failure, FailureNoMemory);
    if (!ReadAll(file, bytes, bytesLength)) {
        free(bytes);
        return Fail(failure, FailureDamaged);
    }
    *data = bytes;
    *size = bytesLength;
    return 1;
}

int ReadWholeFileBytes(const char* path, unsigned char** data, uint32_t* size, Failure* failure)
{
    *data = nullptr;
    *size = 0;
    if (!path) return Fail(failure, FailureNotFound);
    if (!*path) return Fail(failure, FailureEmptyName);
    DWORD attributes = PathAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(failure, FailureNotRegular);
    HANDLE file = CreateFileAtPath(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(failure, FailureNotFound);
    int ok = ReadOpened(file, data, size, failure);
    CloseHandle(file);
    return ok;
}
