#include "render/stage_timings.h"

#include "platform/win32_api.h"  // before GL/gl.h, which defines APIENTRY only if it is not yet
#include <GL/gl.h>

#include <chrono>

#include "render/face_set.h"

StageTimings stageTimings = {};

static double Now(void)
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void StartStageTimings(void)
{
    stageTimings = {};
    stageTimings.enabled = 1;
    stageTimings.lastMark = Now();
}

static int IsGlStage(TimedStage stage)
{
    return stage == StageUploading || stage == StageDrawing;
}

void MarkStage(TimedStage stage)
{
    if (!stageTimings.enabled || stage < 0 || stage >= TimedStageCount) return;
    if (IsGlStage(stage) && glReady == 1) glFinish();
    double now = Now();
    stageTimings.seconds[stage] += now - stageTimings.lastMark;
    stageTimings.marked[stage] = 1;
    stageTimings.lastMark = now;
}

const char* StageName(TimedStage stage)
{
    static const char* const names[TimedStageCount] = {
        "loading", "preparing", "opening GL", "uploading", "drawing",
        "read-back", "rendering", "writing", "closing GL",
    };
    return stage >= 0 && stage < TimedStageCount ? names[stage] : "";
}
