// How far a long piece of work has come, for a program that shows it: the
// stages ("loading", "rendering", "writing") report, one sink listens.
#pragma once

#include <stdint.h>

// Called with the stage, and done of total units (total 0: not counted).
// It may be called from any thread, never from two at once.
typedef void (*ProgressSink)(void* context, const char* stage, uint64_t done, uint64_t total);

// The sink every report goes to; null for none (the default).
void SetProgressSink(ProgressSink sink, void* context);

// Hands the report to the sink. Thread-safe, and cheap without a sink (one
// atomic load); a report that arrives while another is being handed over is
// dropped, since the next one supersedes it.
void ReportProgress(const char* stage, uint64_t done, uint64_t total);
