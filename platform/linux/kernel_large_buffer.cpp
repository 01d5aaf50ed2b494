// Large buffers on transparent huge pages: aligned to a huge page so that
// whole ones fit in them, and advised (MADV_HUGEPAGE), which is what a
// system set to "madvise" (Debian's default) needs before it uses them.
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include "platform/large_buffer.h"

// From one huge page up: six 1024-pixel faces (4 MiB each) and their 3 MiB
// files on huge pages made a whole 512 x 512 run 0.92x as long, with no
// higher peak. Above some hundreds of MiB the system, its free huge pages
// used up, stalls the first touch to compact memory into more; measured here
// at 1 GiB that cost 2 ms a MiB against 0.6 for plain pages (six 1 GiB faces
// once spent 25 s of system time compacting), while buffers of 16 to 256 MiB
// (faces of 2048 to 8192 pixels) mostly took 0.04 to 0.1 ms a MiB.
enum : size_t { kHugePage = 2u << 20, kSmallest = kHugePage, kLargest = 128 * kHugePage, kPage = 4096 };

// A picture past the huge-page range costs about 0.6 s a GiB in first
// touches, as long as inflating a PNG's gigabyte takes. A thread of its own
// faults its pages in (MADV_POPULATE_WRITE: page tables only, no byte
// written, so it may race the decoder writing the same pages) while the
// decoder works, a few MiB at a time from the end: decoders write mostly
// from the start, so the two meet once instead of faulting the same pages
// side by side all the way (measured from the start: PNG loads at the size
// limit took 15 to 25% longer). Once the buffer is freed the advice fails
// and the thread ends; advice on memory mapped there since would only fault
// that in early.
namespace {
struct Populate {
    uintptr_t start, end;
};
}  // namespace

static void* PopulatePages(void* argument)
{
    Populate range = *static_cast<Populate*>(argument);
    free(argument);
    const size_t step = 8 * kHugePage;
    for (uintptr_t end = range.end; end > range.start;) {
        uintptr_t at = end - range.start < step ? range.start : end - step;
        if (madvise(reinterpret_cast<void*>(at), end - at, MADV_POPULATE_WRITE) != 0) break;
        end = at;
    }
    return nullptr;
}

// Advice only: without the thread or the advice (before Linux 5.14) the
// pages fault in as the decoder touches them.
static void PopulateInBackground(void* memory, size_t bytes)
{
    uintptr_t start = (reinterpret_cast<uintptr_t>(memory) + kPage - 1) / kPage * kPage;
    uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) / kPage * kPage;
    if (end <= start) return;
    Populate* range = static_cast<Populate*>(malloc(sizeof(Populate)));
    if (!range) return;
    *range = Populate{start, end};
    pthread_attr_t attributes;
    pthread_t thread;
    int made = 0;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attributes, 64 * 1024);
        made = pthread_create(&thread, &attributes, PopulatePages, range) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!made) free(range);
}

void* AllocateLargeBuffer(size_t bytes)
{
    if (bytes > kLargest) {
        void* memory = malloc(bytes);
        if (memory) PopulateInBackground(memory, bytes);
        return memory;
    }
    if (bytes < kSmallest) return malloc(bytes ? bytes : 1);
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
