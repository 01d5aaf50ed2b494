/*
 * Collects a stream chunk by chunk into one growing heap buffer, handed to the caller only once
 * the reader reports the end; each failure path frees it first.
 */
#include "platform/stream_read.h"

#include <stdlib.h>

int ReadStreamWhole(StreamChunkRead read, void* context, uint64_t sizeHint, unsigned char** data, uint32_t* size,
                    Failure* failure)
{
    *data = nullptr;
    *size = 0;
    // The spare byte leaves room for the read that reports the end: a correct hint of 100
    // allocates 101 and never reallocates.
    uint64_t capacity = sizeHint ? sizeHint + 1 : 64 * 1024;
    if (capacity > UINT32_MAX) capacity = UINT32_MAX;
    unsigned char* bytes = static_cast<unsigned char*>(malloc((size_t)capacity));
    if (!bytes) return Fail(failure, FailureNoMemory);
    uint64_t used = 0;
    for (;;) {
        unsigned char extra;
        unsigned char* into = bytes + used;
        uint32_t room = (uint32_t)(capacity - used);
        // The buffer cannot grow further, so one byte is read aside: getting it means too large,
        // getting 0 means an exact fit.
        if (used == capacity && capacity == UINT32_MAX) {
            into = &extra;
            room = 1;
        } else if (used == capacity) {
            // From 65536 the size doubles up to 2147483648, then is clamped to 4294967295.
            uint64_t grown = capacity * 2 > UINT32_MAX ? UINT32_MAX : capacity * 2;
            unsigned char* larger = static_cast<unsigned char*>(realloc(bytes, (size_t)grown));
            if (!larger) {
                free(bytes);
                return Fail(failure, FailureNoMemory);
            }
            bytes = larger;
            capacity = grown;
            continue;
        }
        int64_t n = read(context, into, room, failure);
        if (n < 0 || (n > 0 && into == &extra)) {
            free(bytes);
            return n < 0 ? 0 : Fail(failure, FailureTooLarge);
        }
        if (n == 0) break;
        used += (uint64_t)n;
    }
    *data = bytes;
    *size = (uint32_t)used;
    return 1;
}
