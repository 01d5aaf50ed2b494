// A picture made strip by strip on several threads and handed on in order:
// while one thread writes the strips that are ready, the others make the
// next ones, and no more than a few strips are held at once.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

// make fills strip (0 to strips - 1) in slot (0 to slots - 1, the memory
// the caller keeps for one strip), on any thread; put takes the strips
// made, one at a time and in the strips' order, each from the slot it was
// made in. A slot is used again only once its strip was put. 1 when every
// strip was made and put; 0 with the first failure, after which no strip is
// started and none is put.
struct OrderedStrips {
    int (*make)(void* context, int32_t strip, int32_t slot, Failure* failure);
    int (*put)(void* context, int32_t strip, int32_t slot, Failure* failure);
    void* context;
    int32_t strips;
    int32_t slots;    // at least 1
    int32_t threads;  // CpuRenderThreads of it run, the calling one included, never more than slots
};
[[nodiscard]] int RunOrderedStrips(const OrderedStrips& run, Failure* failure);

// The slots a run on threads keeps: enough that a thread seldom waits for a
// slow strip ahead of it to be put.
[[nodiscard]] int32_t OrderedStripSlots(int32_t threads);
