/*
 * Forwards progress reports from any thread to one registered sink; the flag is tried, never
 * waited on, so no reporter blocks behind a slow sink.
 */
#include "render/progress.h"

#include <atomic>

static std::atomic<ProgressSink> progressSink{nullptr};
static std::atomic<void*> progressContext{nullptr};
static std::atomic_flag reporting = ATOMIC_FLAG_INIT;

void SetProgressSink(ProgressSink sink, void* context)
{
    progressContext.store(context);
    // Stored last, so a report that sees the new sink cannot read the context from before it.
    progressSink.store(sink);
}

void ReportProgress(const char* stage, uint64_t done, uint64_t total)
{
    ProgressSink sink = progressSink.load(std::memory_order_acquire);
    if (!sink || reporting.test_and_set(std::memory_order_acquire)) return;
    sink(progressContext.load(), stage, done, total);
    reporting.clear(std::memory_order_release);
}
