// Wall time of each stage of a generation, kept only when a caller asks for it
// (lumivex-cli generate --timings); otherwise every mark returns at once.
#pragma once

enum TimedStage {
    StageLoading,
    StagePreparing,
    StageOpening,  // the GL context and its surface
    StageUploading,
    StageDrawing,  // the GL pass that is read back
    StageReadBack,
    StageRendering,  // the CPU renderer, in place of the GL stages
    StageWriting,
    StageClosing,
    TimedStageCount
};

struct StageTimings {
    int enabled;
    double seconds[TimedStageCount];
    int marked[TimedStageCount];  // 1 for the stages this generation ran
    double lastMark;
};
// Filled only while enabled (lumivex-cli --timings); the stages mark
// themselves, and callers read the result here.
extern const StageTimings& stageTimings;

// Starts the clock: the next mark charges the time from here.
void StartStageTimings(void);
// Ends the timing: marks return at once again; the times stay readable.
void StopStageTimings(void);
// Charges the time since the last mark to stage. A GL stage first waits for
// the GL to finish what it queued, so its time is not charged to a later one.
void MarkStage(TimedStage stage);
[[nodiscard]] const char* StageName(TimedStage stage);
