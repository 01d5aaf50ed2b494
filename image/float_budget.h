// The memory that float pictures may take together. A float picture costs
// three times its 8-bit form (an 8K cube of faces is 4.5 GiB), so a few of
// them can pass what the machine holds; each is counted here, by the bytes
// it really takes, before it is allocated, and refused with that cause
// rather than left to the system, which would kill the process.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

// Takes bytes from the budget: 1 when they fit beside what is held already;
// 0 with FailureOverMemoryBudget and the picture's size otherwise.
[[nodiscard]] int ReserveFloatBytes(uint64_t bytes, int32_t width, int32_t height, Failure* failure);
// Gives back what a released picture held.
void ReturnFloatBytes(uint64_t bytes);

// Three quarters of the machine's memory unless set otherwise.
uint64_t FloatBudgetBytes(void);
uint64_t FloatBytesHeld(void);
// Sets the budget for the rest of the process (tests, fuzz targets, a user's
// limit); 0 restores the default.
void SetFloatBudgetBytes(uint64_t bytes);
