// Opening an input file by a name of any length: the kernel takes at most
// PATH_MAX bytes in one name, so a longer one is opened a folder at a time.
#pragma once

#include "platform/failure.h"

// open(path, flags) or, for a name the kernel finds too long, the same
// through one openat per folder; -1 with errno set as the failing call left it.
[[nodiscard]] int OpenInputPath(const char* path, int flags);

// The cause of a failed open, by its errno.
[[nodiscard]] FailureCode OpenFailureCause(int error);
