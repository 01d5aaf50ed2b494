/*
 * Keeps a running clock in one static record: each mark charges the time since the previous one to
 * a stage, adding up when a stage is marked again. The record has no lock, so marks must not
 * overlap between threads.
 */
#include "render/stage_timings.h"

#include "platform/win32_api.h"  // before GL/gl.h, which defines APIENTRY only if it is not yet
#include <GL/gl.h>

#include <chrono>

#include "render/generation.h"

static StageTimings timings = {};
const StageTimings& stageTimings = timings;

static double Now(void)
{
    using namespace std::chrono;
    // A steady clock never runs backwards, so no stage can come out negative.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void StartStageTimings(void)
{
    timings = {};
    timings.enabled = 1;
    timings.lastMark = Now();
}

void StopStageTimings(void)
{
    timings.enabled = 0;
}

static int IsGlStage(TimedStage stage)
{
    return stage == StageUploading || stage == StageDrawing;
}

void MarkStage(TimedStage stage)
{
    if (!timings.enabled || stage < 0 || stage >= TimedStageCount) return;
    // Must come before the clock is read, or the wait would be charged to the next stage.
    if (IsGlStage(stage) && generation.glReady == 1) glFinish();
    double now = Now();
    timings.seconds[stage] += now - timings.lastMark;
    timings.marked[stage] = 1;
    timings.lastMark = now;
}

const char* StageName(TimedStage stage)
{
    static const char* const names[TimedStageCount] = {
        "loading", "preparing", "opening GL", "uploading", "drawing",
        "read-back", "rendering", "writing", "closing GL",
    };
    return stage >= 0 && stage < TimedStageCount ? names[stage] : "";
}
