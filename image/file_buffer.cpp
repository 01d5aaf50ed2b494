#include "image/file_buffer.h"

#include <stdlib.h>
#include <string.h>

#include "image/image_limits.h"
#include "platform/byte_order.h"
#include "platform/file_read.h"
#include "platform/regular_file.h"

FileBuffer::FileBuffer() : data(nullptr), position(0), size(0), failure(), placement(), sizeInHead(1) {}

FileBuffer::~FileBuffer() { Reset(); }

void FileBuffer::Reset()
{
    free(data);
    data = nullptr;
    size = 0;
    position = 0;
}

// A size probe's read: the head alone, the file's whole length counted as
// the load will hold it. A file the whole read would refuse as too large is
// refused here too, so the probe's cause stays the load's.
static int ReadHeadForProbe(const char* path, uint32_t head, unsigned char** bytes, uint32_t* length,
                            Failure* failure)
{
    size_t got = 0;
    uint64_t fileSize = 0;
    if (!ReadRegularFileStart(path, head, bytes, &got, &fileSize, failure)) return 0;
    if (fileSize > UINT32_MAX) {
        free(*bytes);
        *bytes = nullptr;
        return Fail(failure, FailureTooLarge);
    }
    *length = (uint32_t)got;
    CountDecodeBytes(fileSize);
    if (got < fileSize) NoteShortProbeRead();
    return 1;
}

int FileBuffer::ReadWholeFile(const char* path)
{
    unsigned char* bytes = nullptr;
    uint32_t length = 0;
    Failure unread = {};
    uint32_t head = sizeInHead && !IsStandardInputName(path) ? ImageSizeProbeHeadBytes() : 0;
    if (head) {
        if (ReadHeadForProbe(path, head, &bytes, &length, &unread)) {
            Reset();
            data = bytes;
            size = length;
            return 1;
        }
    } else if (ReadWholeFileBytes(path, &bytes, &length, &unread)) {
        Reset();
        data = bytes;
        size = length;
        CountDecodeBytes(length);
        return 1;
    }
    Fail(&failure, unread.code);
    // A file that did not open leaves the buffer as it was; one that opened
    // and failed leaves it empty.
    if (unread.code != FailureNotFound) Reset();
    return 0;
}

const unsigned char* FileBuffer::ReadBytes(uint32_t n)
{
    if (!data || position > size || n > size - position) return nullptr;
    const unsigned char* bytes = data + position;
    position += n;
    return bytes;
}

// One value of sizeof(Value) bytes at the position in the file's byte
// order, by the ReadBytes rule: 0, position unchanged, when fewer are left.
template <typename Value>
static int ReadValue(FileBuffer* buffer, Value* value, Value (*decode)(const unsigned char*))
{
    const unsigned char* b = buffer->ReadBytes(sizeof(Value));
    if (!b) return 0;
    *value = decode(b);
    return 1;
}

static uint8_t Byte(const unsigned char* b) { return b[0]; }

int FileBuffer::ReadU8(uint8_t* value) { return ReadValue(this, value, Byte); }
int FileBuffer::ReadU16LE(uint16_t* value) { return ReadValue(this, value, LittleEndian16); }
int FileBuffer::ReadU32LE(uint32_t* value) { return ReadValue(this, value, LittleEndian32); }
int FileBuffer::ReadU16BE(uint16_t* value) { return ReadValue(this, value, BigEndian16); }
int FileBuffer::ReadU32BE(uint32_t* value) { return ReadValue(this, value, BigEndian32); }

int FileNameFromPath(char* name, const char* path)
{
    if (!name || !path || !path[0]) return 0;
    char work[256] = {0};
    strncpy(work, path, sizeof work - 1);
    const char* last = nullptr;
    char* save = nullptr;
    for (char* token = strtok_r(work, "\\/", &save); token; token = strtok_r(nullptr, "\\/", &save))
        last = token;
    if (last) {
        strncpy(name, last, 255);
        name[255] = 0;
    }
    return 1;
}
