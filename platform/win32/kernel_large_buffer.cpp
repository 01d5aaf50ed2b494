// Large buffers on Windows: large pages there need a privilege users lack,
// so these are the C library's own, freed with free() like every buffer.
#include <stdlib.h>

#include "platform/large_buffer.h"

void* AllocateLargeBuffer(size_t bytes) { return malloc(bytes ? bytes : 1); }

void* AllocateClearedLargeBuffer(size_t bytes) { return calloc(bytes ? bytes : 1, 1); }
