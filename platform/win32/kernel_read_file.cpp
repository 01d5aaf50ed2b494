// ReadWholeFileBytes on Windows. A folder, a device (CON, NUL, COM1) or a
// pipe is refused by its type before a byte is read, so nothing waits on it.
#include <errno.h>
#include <stdlib.h>

#include "platform/file_read.h"
#include "platform/stream_read.h"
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
    if (IsStandardInputName(path)) return CopyOfStandardInput(SIZE_MAX, data, size, failure);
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

static int64_t ReadStandardInputChunk(void* context, unsigned char* into, uint32_t room, Failure* failure)
{
    DWORD n = 0;
    // The writer's end of a pipe closing is the end of the input.
    if (!ReadFile(static_cast<HANDLE>(context), into, room, &n, nullptr) && GetLastError() != ERROR_BROKEN_PIPE)
        return FailWithSystemError(failure, FailureReadError, EIO) - 1;
    return n;
}

int ReadStandardInputBytes(unsigned char** data, uint32_t* size, Failure* failure)
{
    *data = nullptr;
    *size = 0;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || !input) return FailWithSystemError(failure, FailureReadError, EBADF);
    // A redirected file says its size, so it is read into one buffer of it.
    uint64_t hint = 0;
    LARGE_INTEGER length, at, zero = {};
    if (GetFileType(input) == FILE_TYPE_DISK && GetFileSizeEx(input, &length) &&
        SetFilePointerEx(input, zero, &at, FILE_CURRENT) && at.QuadPart < length.QuadPart)
        hint = (uint64_t)(length.QuadPart - at.QuadPart);
    return ReadStreamWhole(ReadStandardInputChunk, input, hint, data, size, failure);
}
