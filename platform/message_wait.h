// Sleeping until the thread has something to do: a loop that draws frames
// on its own waits here between them instead of polling the queue.
#pragma once

#include <stdint.h>

// Microseconds on a clock that never goes back (not the time of day), from
// an arbitrary start.
uint64_t SteadyClockMicroseconds(void);
// Returns once a message or input for the thread is waiting, or when about
// `microseconds` have passed, whichever comes first; at once when something
// is waiting already. Messages are left queued for the caller to take.
void WaitForMessageOrTimeout(uint32_t microseconds);
