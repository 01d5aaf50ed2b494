// Writing a whole file so that readers see either the old file or the new
// one, never a part: the bytes go to a temporary file in the same folder,
// which replaces the target only once everything is on disk.
#pragma once

#include <stddef.h>

#include "platform/failure.h"

struct FilePart {
    const void* data;
    size_t size;
};

// 1 when every part was written and the file is in place; 0 otherwise, with
// the cause in failure (FailureWrite and the system's errno, which errno
// also keeps), no temporary file left behind (also when the process is
// stopped by SIGINT, SIGTERM or SIGHUP meanwhile) and an existing file at
// the path untouched. Through a symbolic link the file it points at is written
// (created for a dangling link), keeping its permission bits; the link stays.
// A path that names a device or a FIFO is written in place: such a target
// cannot be replaced, and must not be; a FIFO nobody reads fails at once.
[[nodiscard]] int WriteWholeFile(const char* path, const FilePart* parts, int partCount, Failure* failure);
