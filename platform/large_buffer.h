// Memory for image-sized buffers. A fresh page costs a fault on its first
// touch; a picture of hundreds of MiB in 4 KiB pages spends more time in
// those faults than in its decoding. Where the system offers huge pages on
// request, a large buffer is laid out and marked so that it faults in a huge
// page at a time.
#pragma once

#include <stddef.h>

// bytes (at least 1) of uninitialised memory, freed with free(); null when
// the system has none to give. Small buffers are plain malloc ones.
[[nodiscard]] void* AllocateLargeBuffer(size_t bytes);
// The same, zero-filled, as calloc gives it.
[[nodiscard]] void* AllocateClearedLargeBuffer(size_t bytes);
