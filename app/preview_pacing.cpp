#include "app/preview_pacing.h"

#include <stdint.h>

#include "platform/message_wait.h"
#include "platform/processor_time.h"
#include "platform/swap_interval.h"
#include "render/render_pass.h"

// At most 60 frames a second: where the swap waits for the display's refresh
// the swap sets the pace and this is no slower.
static const uint64_t framePeriod = 1000000 / 60;
// Where a frame is costly (a software renderer draws with every processor it
// has: about 60 ms of processor time for 512 x 512 on llvmpipe), frames are
// spaced further, so that repeating a picture that does not change keeps the
// processors busy a quarter of one at most.
static const uint64_t costSpacing = 4;
static uint64_t nextFrame;

void StartPreviewPacing(void)
{
    SyncSwapsToDisplay();
    nextFrame = SteadyClockMicroseconds();
}

void RenderWhenFrameDue(void)
{
    uint64_t start = SteadyClockMicroseconds();
    if (start < nextFrame) {
        WaitForMessageOrTimeout(static_cast<uint32_t>(nextFrame - start));
        return;
    }
    uint64_t used = ProcessorTimeMicroseconds();
    RenderPass();
    uint64_t cost = ProcessorTimeMicroseconds() - used;
    // Due times move on by whole periods, so a frame that came late (a coarse
    // system timer) is made up by an early next one; after a longer stall the
    // count starts afresh instead of catching up in a burst.
    nextFrame += framePeriod;
    if (nextFrame <= start) nextFrame = start + framePeriod;
    if (nextFrame < start + cost * costSpacing) nextFrame = start + cost * costSpacing;
}
