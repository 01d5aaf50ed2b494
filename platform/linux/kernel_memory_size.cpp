/*
 * Asks the system for physical memory and the soft address-space limit, in bytes; 0 means the
 * query failed or no limit is set.
 */
#include <sys/resource.h>
#include <unistd.h>

#include "platform/memory_size.h"

uint64_t PhysicalMemoryBytes(void)
{
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return (uint64_t)pages * (uint64_t)pageSize;
}

uint64_t AddressSpaceLimitBytes(void)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return (uint64_t)limit.rlim_cur;
}
