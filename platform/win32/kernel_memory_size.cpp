#include <windows.h>

#include "platform/memory_size.h"

uint64_t PhysicalMemoryBytes(void)
{
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return (uint64_t)status.ullTotalPhys;
}

// Windows limits a process's memory only through job objects, which set no
// address-space limit of this kind.
uint64_t AddressSpaceLimitBytes(void) { return 0; }
