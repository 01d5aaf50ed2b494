/*
 * Runs CenteredPosition through a table of positions along one axis, covering centring, truncation
 * and the limits at both screen edges.
 */
#include <gtest/gtest.h>

#include "app/centered_position.h"

namespace {

TEST(CenteredPosition, CentredAndKeptOnScreen)
{
    // Fourth case: 600 + (800 - 400) / 2 gives 800, but 1024 - 400 = 624 is the last start that
    // fits.
    struct {
        int start, overSize, size, screen, expected;
        const char* why;
    } cases[] = {
        {0, 1024, 400, 1024, 312, "centred over the whole screen"},
        {0, 1023, 400, 1023, 311, "the odd pixel is truncated"},
        {0, 800, 1000, 800, 0, "wider than the screen: placed at 0"},
        {600, 800, 400, 1024, 624, "reaching past the far edge: moved back"},
        {-300, 100, 50, 1024, 0, "a negative centre goes to 0 before the far edge is checked"},
    };
    for (auto& c : cases) EXPECT_EQ(c.expected, CenteredPosition(c.start, c.overSize, c.size, c.screen)) << c.why;
}

}  // namespace
