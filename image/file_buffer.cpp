#include "image/file_buffer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

FileBuffer::FileBuffer() : data(nullptr), position(0), size(0) {}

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
    if (!path) return 0;
    FILE* file = fopen(path, "rb");
    if (!file) return 0;
    Reset();
    int ok = 0;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
    // Sizes are 32-bit throughout the loaders; a larger file (or a folder,
    // which reports no usable size) is refused.
    if (length >= 0 && (unsigned long)length <= UINT32_MAX) {
        size = (uint32_t)length;
        data = static_cast<unsigned char*>(malloc(size ? size : 1));
        if (data && fseek(file, 0, SEEK_SET) == 0 && fread(data, 1, size, file) == size) ok = 1;
    }
    if (!ok) Reset();
    fclose(file);
    return ok;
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
    *value = (uint16_t)(b[0] | (b[1] << 8));
    return 1;
}

int FileBuffer::ReadU32LE(uint32_t* value)
{
    const unsigned char* b = ReadBytes(4);
    if (!b) return 0;
    *value = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
    return 1;
}

int FileBuffer::ReadU16BE(uint16_t* value)
{
    const unsigned char* b = ReadBytes(2);
    if (!b) return 0;
    *value = (uint16_t)((b[0] << 8) | b[1]);
    return 1;
}

int FileBuffer::ReadU32BE(uint32_t* value)
{
    const unsigned char* b = ReadBytes(4);
    if (!b) return 0;
    *value = ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | (uint32_t)b[3];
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
