/*
 * Shares a picture's rows among threads that each claim the next band from an atomic counter until
 * none is left. The run's record lives on the caller's stack, so RunOnThreads must return only
 * after its workers end.
 */
#include "render/row_bands.h"

#include <atomic>

#include "platform/worker_threads.h"
#include "render/cpu_render.h"
#include "render/progress.h"

// Rows are handed out a few at a time: small enough that threads finish
// together, large enough that taking a band costs nothing.
enum { kBandRows = 4, kThreadStackBytes = 256 * 1024 };

namespace {
struct BandRun {
    int32_t rows;
    DrawOneRow draw;
    const void* context;
    std::atomic<int32_t> nextBand;
    std::atomic<int32_t> rowsDone;
};
}  // namespace

static void* DrawBands(void* argument)
{
    BandRun& run = *static_cast<BandRun*>(argument);
    for (;;) {
        int32_t band = run.nextBand.fetch_add(1);
        // With 10 rows, bands 0 to 2 cover rows 0-3, 4-7 and 8-9, and band 3 ends the loop.
        if ((int64_t)band * kBandRows >= run.rows) return nullptr;
        int32_t end = band * kBandRows + kBandRows < run.rows ? band * kBandRows + kBandRows : run.rows;
        for (int32_t row = band * kBandRows; row < end; ++row) run.draw(run.context, row);
        // fetch_add returns the count before this band, so the band is added again.
        int32_t done = run.rowsDone.fetch_add(end - band * kBandRows) + (end - band * kBandRows);
        ReportProgress("rendering", (uint64_t)done, (uint64_t)run.rows);
    }
}

void DrawRowsInBands(int32_t rows, int32_t threads, DrawOneRow draw, const void* context)
{
    BandRun run;
    run.rows = rows;
    run.draw = draw;
    run.context = context;
    run.nextBand = 0;
    run.rowsDone = 0;
    int32_t count = CpuRenderThreads(threads);
    RunOnThreads(count, kThreadStackBytes, DrawBands, &run);
}
