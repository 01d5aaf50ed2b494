#include "image/file_buffer.h"

#include <stdlib.h>
#include <string.h>

#include "platform/byte_order.h"
#include "platform/file_read.h"

FileBuffer::FileBuffer() : data(nullptr), position(0), size(0), failure() {}

FileBuffer::~FileBuffer() { Reset(); }

void FileBuffer::Reset()
{
    free(data);
    data = nullptr;
    size = 0;
    position = 0;
}

int FileBuffer::ReadWholeFile(const char* path)
{
    unsigned char* bytes = nullptr;
    uint32_t length = 0;
    Failure unread = {};
    if (ReadWholeFileBytes(path, &bytes, &length, &unread)) {
        Reset();
        data = bytes;
        size = length;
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

int FileBuffer::ReadU8(uint8_t* value)
{
    const unsigned char* b = ReadBytes(1);
    if (!b) return 0;
    *value = b[0];
    return 1;
}

int FileBuffer::ReadU16LE(uint16_t* value)
{
    const unsigned char* b = ReadBytes(2);
    if (!b) return 0;
    *value = LittleEndian16(b);
    return 1;
}

int FileBuffer::ReadU32LE(uint32_t* value)
{
    const unsigned char* b = ReadBytes(4);
    if (!b) return 0;
    *value = LittleEndian32(b);
    return 1;
}

int FileBuffer::ReadU16BE(uint16_t* value)
{
    const unsigned char* b = ReadBytes(2);
    if (!b) return 0;
    *value = BigEndian16(b);
    return 1;
}

int FileBuffer::ReadU32BE(uint32_t* value)
{
    const unsigned char* b = ReadBytes(4);
    if (!b) return 0;
    *value = BigEndian32(b);
    return 1;
}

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
