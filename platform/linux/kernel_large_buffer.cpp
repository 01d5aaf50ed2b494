// Large buffers on transparent huge pages: aligned to a huge page so that
// whole ones fit in them, and advised (MADV_HUGEPAGE), which is what a
// system set to "madvise" (Debian's default) needs before it uses them.
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include "platform/large_buffer.h"

// From one huge page up: six 1024-pixel faces (4 MiB each) and their 3 MiB
// files on huge pages made a whole 512 x 512 run 0.92x as long, with no
// higher peak. Above some hundreds of MiB the system, its free huge pages used up, stalls
// the first touch to compact memory into more; measured here at 1 GiB that
// cost 2 ms a MiB against 0.6 for plain pages, while buffers of 16 to
// 256 MiB (faces of 2048 to 8192 pixels) mostly took 0.04 to 0.1 ms a MiB.
enum : size_t { kHugePage = 2u << 20, kSmallest = kHugePage, kLargest = 128 * kHugePage, kPage = 4096 };

void* AllocateLargeBuffer(size_t bytes)
{
    if (bytes < kSmallest || bytes > kLargest) return malloc(bytes ? bytes : 1);
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePage, bytes) != 0) return nullptr;
    // Advice only: refused (an old kernel, huge pages off), it changes nothing.
    (void)madvise(memory, (bytes + kPage - 1) / kPage * kPage, MADV_HUGEPAGE);
    return memory;
}

void* AllocateClearedLargeBuffer(size_t bytes)
{
    if (bytes < kSmallest || bytes > kLargest) return calloc(bytes ? bytes : 1, 1);
    void* memory = AllocateLargeBuffer(bytes);
    if (memory) memset(memory, 0, bytes);
    return memory;
}
