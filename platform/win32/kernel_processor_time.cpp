// The process's kernel and user times; the system counts them in 100 ns
// units but moves them on only at each timer tick.
#include <windows.h>

#include "platform/processor_time.h"

static uint64_t Units(const FILETIME& time)
{
    return ((uint64_t)time.dwHighDateTime << 32) | time.dwLowDateTime;
}

uint64_t ProcessorTimeMicroseconds(void)
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    return (Units(kernel) + Units(user)) / 10u;
}
