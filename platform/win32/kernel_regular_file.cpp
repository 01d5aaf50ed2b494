// ReadRegularFileStart and SameExistingFile on Windows: only disk files are
// read, and two names are one file when volume and file index agree.
#include <stdlib.h>

#include "platform/regular_file.h"
#include "platform/win32/wide_path.h"
#include "platform/win32_api.h"

// Reads up to count bytes from the start of a disk file into a new buffer handed to the caller,
// and tells whether two paths lead to one file. Both open their paths through OpenForReading and
// judge what the open handle reports, not the spelling of the name. The handles are closed again
// before either function returns.
static HANDLE OpenForReading(const char* path)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder would not open, and would be reported as not
    // found instead of not regular.
    return CreateFileAtPath(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

int ReadRegularFileStart(const char* path, size_t count, unsigned char** bytes, size_t* size, uint64_t* fileSize,
                         Failure* failure)
{
    *bytes = nullptr;
    *size = 0;
    if (fileSize) *fileSize = 0;
    if (!path) return Fail(failure, FailureNotFound);
    if (!path[0]) return Fail(failure, FailureEmptyName);
    if (IsStandardInputName(path)) {
        uint32_t got = 0;
        if (!CopyOfStandardInput(count, bytes, &got, failure)) return 0;
        *size = got;
        if (fileSize) *fileSize = got;
        return 1;
    }
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) return Fail(failure, FailureNotFound);
    FailureCode cause = FailureNone;
    LARGE_INTEGER length;
    BY_HANDLE_FILE_INFORMATION info;
    unsigned char* data = nullptr;
    DWORD got = 0;
    // The type is tested first, so a pipe or device is refused before any read could wait on it.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        cause = FailureNotRegular;
    } else if (!GetFileSizeEx(file, &length)) {
        cause = FailureDamaged;
    } else {
        // With a count of 4096, a file of 10000 bytes gives 4096 and one of 100 gives 100. An
        // empty file gives 0: the read is skipped, yet one byte is allocated, so success still
        // returns a buffer.
        DWORD wanted = (unsigned long long)length.QuadPart < count ? (DWORD)length.QuadPart : (DWORD)count;
        data = static_cast<unsigned char*>(malloc(wanted ? wanted : 1));
        if (!data)
            cause = FailureNoMemory;
        else if (wanted && (!ReadFile(file, data, wanted, &got, nullptr) || got != wanted))
            cause = FailureDamaged;
    }
    CloseHandle(file);
    if (cause != FailureNone) {
        free(data);
        return Fail(failure, cause);
    }
    *bytes = data;
    *size = got;
    // The whole length, which may be more than *size.
    if (fileSize) *fileSize = (uint64_t)length.QuadPart;
    return 1;
}

int SameExistingFile(const char* a, const char* b)
{
    if (!a || !b || !a[0] || !b[0]) return 0;
    BY_HANDLE_FILE_INFORMATION first, second;
    HANDLE one = OpenForReading(a);
    if (one == INVALID_HANDLE_VALUE) return 0;
    int known = GetFileInformationByHandle(one, &first);
    CloseHandle(one);
    HANDLE two = OpenForReading(b);
    if (!known || two == INVALID_HANDLE_VALUE) {
        if (two != INVALID_HANDLE_VALUE) CloseHandle(two);
        return 0;
    }
    known = GetFileInformationByHandle(two, &second);
    CloseHandle(two);
    // A failed query leaves its structure unset, so known is tested before the fields. Hard links
    // to one file compare equal.
    return known && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}
