// Reading one input file whole. Inputs are named by users, so the read must
// not hang on a pipe or a device, and a file that cannot be held as one
// 32-bit sized buffer is refused before anything is allocated.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/failure.h"

// 1 when *data holds the file's *size bytes in one allocation of at least one
// byte, which the caller frees with free(). 0 otherwise, with nothing
// allocated, *data null and the cause in failure: not found, not a regular
// file, too large (4 GiB or more), out of memory, or damaged for a read that
// failed or came up short part way.
[[nodiscard]] int ReadWholeFileBytes(const char* path, unsigned char** data, uint32_t* size, Failure* failure);

// Standard input read whole, up to the same 4 GiB bound: reading stops as
// soon as more bytes come than that, so a stream without end is refused as
// too large rather than read on. As ReadWholeFileBytes otherwise (empty input
// gives one allocated byte and size 0).
[[nodiscard]] int ReadStandardInputBytes(unsigned char** data, uint32_t* size, Failure* failure);

// From now on the path spelt exactly `name` ("-" for lumivex-cli; null, the
// default, for none) is standard input: ReadWholeFileBytes and
// ReadRegularFileStart serve it a copy of standard input's bytes, which are
// read once, on the first such read, and held until the process ends, so
// that a format may be told from its first bytes and the picture then loaded
// from the same bytes. Safe from several threads.
void ServeStandardInputAs(const char* name);
// 1 when path is the name standard input is served as.
[[nodiscard]] int IsStandardInputName(const char* path);
// A copy of standard input's first `count` bytes (all of them when count is
// SIZE_MAX) in one allocation the caller frees; as ReadWholeFileBytes.
[[nodiscard]] int CopyOfStandardInput(size_t count, unsigned char** data, uint32_t* size, Failure* failure);
