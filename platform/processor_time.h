// The processor time this process has used: what a loop that works on its
// own, unasked, measures to keep its share of the processors bounded.
#pragma once

#include <stdint.h>

// Microseconds of processor time used by all threads of the process so far
// (user and system; a GL driver's own threads included), or 0 when the
// system cannot say.
uint64_t ProcessorTimeMicroseconds(void);
