#include "image/float_budget.h"

#include <atomic>

#include "platform/memory_size.h"

// Used when the system does not say how much memory it has.
static const uint64_t kFallbackBudget = 4ull << 30;

static std::atomic<uint64_t> held{0};
static std::atomic<uint64_t> budget{0};

uint64_t FloatBudgetBytes(void)
{
    uint64_t set = budget.load();
    if (set) return set;
    uint64_t physical = PhysicalMemoryBytes();
    // The rest stays for the output, the program and everything else the
    // machine runs.
    return physical ? physical / 4 * 3 : kFallbackBudget;
}

uint64_t FloatBytesHeld(void) { return held.load(); }

void SetFloatBudgetBytes(uint64_t bytes) { budget.store(bytes); }

int ReserveFloatBytes(uint64_t bytes, int32_t width, int32_t height, Failure* failure)
{
    uint64_t limit = FloatBudgetBytes();
    uint64_t before = held.load();
    do {
        if (bytes > limit || before > limit - bytes) {
            return FailWithSize(failure, FailureOverMemoryBudget, width, height);
        }
    } while (!held.compare_exchange_weak(before, before + bytes));
    return 1;
}

void ReturnFloatBytes(uint64_t bytes) { held.fetch_sub(bytes); }
