/*
 * Converts the process's CPU clock to whole microseconds, rounding down; 0 if unreadable.
 */
#include <time.h>

#include "platform/processor_time.h"

uint64_t ProcessorTimeMicroseconds(void)
{
    struct timespec used;
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0;
    return (uint64_t)used.tv_sec * 1000000u + (uint64_t)used.tv_nsec / 1000u;
}
