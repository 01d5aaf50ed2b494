// What the programs ask of input files beyond reading them whole (file_read.h):
// the first bytes of one, read without ever blocking, and whether two paths
// name one file.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/file_read.h"

// The first `count` bytes of a regular file (all of a shorter one) in a
// buffer the caller frees with free(); 1 on success, else 0 with the cause
// as ReadWholeFileBytes gives it. Opened non-blocking and checked before
// anything is read or allocated. fileSize, when not null, gets the whole
// file's length (for standard input, the bytes it served).
[[nodiscard]] int ReadRegularFileStart(const char* path, size_t count, unsigned char** bytes, size_t* size,
                                       uint64_t* fileSize, Failure* failure);

// 1 when both paths name the same existing file (device and inode), by
// whatever names, links or folders they reach it.
[[nodiscard]] int SameExistingFile(const char* a, const char* b);
