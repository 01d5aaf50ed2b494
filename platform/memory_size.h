// How much memory the machine has, for budgets that must refuse a job
// before the system has to kill the process for it.
#pragma once

#include <stdint.h>

// The machine's physical memory in bytes; 0 when the system does not say.
uint64_t PhysicalMemoryBytes(void);
// The address space the process may take (ulimit -v); 0 when unlimited or
// the system has no such limit.
uint64_t AddressSpaceLimitBytes(void);
