// Work shared out over threads: the calling one and up to count - 1 more,
// each running the same function on the same shared record until that
// record says there is nothing left to take.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The most threads one call runs, the calling one among them.
enum : int32_t { MaxWorkerThreads = 256 };

typedef void* (*ThreadWork)(void* shared);

// Returns once every thread has left work. A thread that cannot be started
// leaves its share to the others; the calling one always runs. count is
// held to 1 .. MaxWorkerThreads.
void RunOnThreads(int32_t count, size_t stackBytes, ThreadWork work, void* shared);
