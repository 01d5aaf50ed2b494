#include "render/ordered_strips.h"

#include <stdlib.h>

#include <condition_variable>
#include <mutex>

#include "platform/worker_threads.h"
#include "render/cpu_render.h"

enum { kThreadStackBytes = 256 * 1024 };

namespace {
struct StripRun {
    const OrderedStrips* steps;
    std::mutex lock;
    std::condition_variable changed;
    int32_t nextMade = 0;  // the next strip a thread takes
    int32_t nextPut = 0;   // the next strip to put
    int putting = 0;       // a thread is putting strips
    int failed = 0;
    Failure failure = {};
    unsigned char* ready = nullptr;  // per slot: its strip is made, waiting to be put
};
}  // namespace

// Puts every made strip from nextPut on; the caller holds the lock and is
// the one putting.
static void PutReady(StripRun& run, std::unique_lock<std::mutex>& held)
{
    const OrderedStrips& steps = *run.steps;
    while (!run.failed && run.nextPut < steps.strips && run.ready[run.nextPut % steps.slots]) {
        int32_t strip = run.nextPut, slot = strip % steps.slots;
        held.unlock();
        Failure failure = {};
        int put = steps.put(steps.context, strip, slot, &failure);
        held.lock();
        run.ready[slot] = 0;
        if (!put) {
            if (!run.failed) run.failure = failure;
            run.failed = 1;
        } else {
            ++run.nextPut;
        }
        run.changed.notify_all();
    }
}

static void* MakeStrips(void* argument)
{
    StripRun& run = *static_cast<StripRun*>(argument);
    const OrderedStrips& steps = *run.steps;
    std::unique_lock<std::mutex> held(run.lock);
    for (;;) {
        if (run.failed || run.nextMade >= steps.strips) break;
        int32_t strip = run.nextMade++, slot = strip % steps.slots;
        // The slot is free once the strip that used it before was put.
        run.changed.wait(held, [&] { return run.failed || strip - run.nextPut < steps.slots; });
        if (run.failed) break;
        held.unlock();
        Failure failure = {};
        int made = steps.make(steps.context, strip, slot, &failure);
        held.lock();
        if (!made) {
            if (!run.failed) run.failure = failure;
            run.failed = 1;
            run.changed.notify_all();
            break;
        }
        run.ready[slot] = 1;
        if (!run.putting && strip == run.nextPut) {
            run.putting = 1;
            PutReady(run, held);
            run.putting = 0;
        }
    }
    // A thread that leaves may leave made strips behind it: the last one out
    // puts whatever the putting thread did not see.
    if (!run.putting) {
        run.putting = 1;
        PutReady(run, held);
        run.putting = 0;
    }
    return nullptr;
}

int32_t OrderedStripSlots(int32_t threads)
{
    int32_t count = CpuRenderThreads(threads);
    return count + count / 2 + 1;
}

int RunOrderedStrips(const OrderedStrips& steps, Failure* failure)
{
    StripRun run;
    run.steps = &steps;
    run.ready = static_cast<unsigned char*>(calloc((size_t)(steps.slots > 0 ? steps.slots : 1), 1));
    if (!run.ready || steps.slots < 1) {
        free(run.ready);
        return Fail(failure, FailureNoMemory);
    }
    int32_t count = CpuRenderThreads(steps.threads);
    if (count > steps.slots) count = steps.slots;
    RunOnThreads(count, kThreadStackBytes, MakeStrips, &run);
    // Every thread has left: any strip still made and not put is put here.
    {
        std::unique_lock<std::mutex> held(run.lock);
        PutReady(run, held);
    }
    free(run.ready);
    if (!run.failed && run.nextPut == steps.strips) return 1;
    if (failure) *failure = run.failure;
    return 0;
}
