// The wait between preview frames: the toolkit's own wait for X events and
// timers, bounded by the time of the next frame.
#include <time.h>

#include "platform/linux/ui_internal.h"
#include "platform/message_wait.h"

uint64_t SteadyClockMicroseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_nsec / 1000u;
}

void WaitForMessageOrTimeout(uint32_t microseconds)
{
    // A message posted or a paint asked for by the last dispatch wakes no
    // toolkit wait: it is already here.
    if (UiMessageWaiting()) return;
    UiWaitOutsideDialogs(microseconds / 1e6);
}
