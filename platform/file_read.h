// Reading one input file whole. Inputs are named by users, so the read must
// not hang on a pipe or a device, and a file that cannot be held as one
// 32-bit sized buffer is refused before anything is allocated.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

// 1 when *data holds the file's *size bytes in one allocation of at least one
// byte, which the caller frees with free(). 0 otherwise, with nothing
// allocated, *data null and the cause in failure: not found, not a regular
// file, too large (4 GiB or more), out of memory, or damaged for a read that
// failed or came up short part way.
[[nodiscard]] int ReadWholeFileBytes(const char* path, unsigned char** data, uint32_t* size, Failure* failure);
