#include <windows.h>

#include "platform/memory_size.h"

uint64_t PhysicalMemoryBytes(void)
{
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return (uint64_t)status.ullTotalPhys;
}
