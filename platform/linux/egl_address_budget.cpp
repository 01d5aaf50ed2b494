// FitGlToAddressLimit for Mesa on Linux. Figures measured with llvmpipe:
// the driver's libraries and set-up take about 260 MB of address space, each
// rasterizer thread 16 MB once every thread shares one malloc arena (64 MB
// or more with its own), and the surfaces and texture copies what they hold.
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/gl_address_budget.h"

static const uint64_t kMb = 1024 * 1024;
static const uint64_t kDriverBase = 300 * kMb;  // measured 262 MB, with room
static const uint64_t kPerThread = 20 * kMb;    // measured 16.4 MB
static const uint64_t kMargin = 64 * kMb;

// The process's address space in use now (VmSize), or 0 when unknown.
static uint64_t AddressSpaceInUse(void)
{
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long pages = 0;
    int read = fscanf(statm, "%lu", &pages);
    fclose(statm);
    return read == 1 ? (uint64_t)pages * (uint64_t)sysconf(_SC_PAGESIZE) : 0;
}

int FitGlToAddressLimit(uint64_t extraBytes, uint64_t* needMb, uint64_t* limitMb)
{
    *needMb = 0;
    *limitMb = 0;
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1;
    // Threads that each take a 64 MB arena would spend most of a tight limit.
    mallopt(M_ARENA_MAX, 1);
    uint64_t fixed = AddressSpaceInUse() + kDriverBase + extraBytes + kMargin;
    *needMb = (fixed + kMb - 1) / kMb;
    *limitMb = (uint64_t)limit.rlim_cur / kMb;
    if (fixed > (uint64_t)limit.rlim_cur) return 0;
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    uint64_t fit = ((uint64_t)limit.rlim_cur - fixed) / kPerThread;
    uint64_t threads = cores > 0 && (uint64_t)cores < fit ? (uint64_t)cores : fit;
    // A count the user set for the driver is the user's to keep.
    char count[24];
    snprintf(count, sizeof count, "%llu", (unsigned long long)threads);
    setenv("LP_NUM_THREADS", count, 0);
    return 1;
}
