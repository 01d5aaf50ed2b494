// Writing a whole file so that readers see either the old file or the new
// one, never a part: the bytes go to a temporary file in the same folder,
// which replaces the target only once everything is on disk.
#pragma once

#include <stddef.h>

struct FilePart {
    const void* data;
    size_t size;
};

// 1 when every part was written and the file is in place; 0 otherwise, with
// no temporary file left behind and an existing file at the path untouched.
// A path that names a device or a pipe is written in place: such a target
// cannot be replaced, and must not be.
int WriteWholeFile(const char* path, const FilePart* parts, int partCount);
