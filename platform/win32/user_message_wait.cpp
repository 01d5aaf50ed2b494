// The wait between preview frames: the system's wait for the thread's
// messages with a time limit, on the performance counter's clock.
#include <windows.h>

#include "platform/message_wait.h"

uint64_t SteadyClockMicroseconds(void)
{
    LARGE_INTEGER frequency, count;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&count) || frequency.QuadPart <= 0)
        return (uint64_t)GetTickCount64() * 1000u;
    uint64_t ticks = (uint64_t)count.QuadPart, rate = (uint64_t)frequency.QuadPart;
    return ticks / rate * 1000000u + ticks % rate * 1000000u / rate;
}

void WaitForMessageOrTimeout(uint32_t microseconds)
{
    // MWMO_INPUTAVAILABLE: a message already peeked at but left queued still
    // ends the wait; without it only new arrivals would.
    DWORD milliseconds = (microseconds + 999u) / 1000u;
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
