// Reading a stream of unknown length (standard input) whole, within the same
// 4 GiB bound as a file: the buffer grows by doubling, and one byte past the
// bound is the proof that the input is too large. Each back-end gives only
// its read of the next chunk.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

// The next bytes into `into` (at most room): their count, 0 at the end, or
// -1 with the cause in failure.
typedef int64_t (*StreamChunkRead)(void* context, unsigned char* into, uint32_t room, Failure* failure);

// As ReadWholeFileBytes: 1 with the bytes in one allocation the caller frees;
// 0 with nothing allocated and the cause. sizeHint is what the stream says it
// holds (a redirected file), 0 when it says nothing.
[[nodiscard]] int ReadStreamWhole(StreamChunkRead read, void* context, uint64_t sizeHint, unsigned char** data,
                                  uint32_t* size, Failure* failure);
