/*
 * Pins how decimal text becomes a 32-bit integer and how a requested output size or tessellation
 * is brought into range, by calling three functions on literal inputs; the tests share no state.
 */
#include <gtest/gtest.h>

#include "render/output_options.h"

namespace {

TEST(ReadDecimal, ReadsLikeTheNumberFields)
{
    // Leading blanks and one sign are taken, then digits up to the first other character, so "- 3"
    // stops at the space and gives 0. Values beyond 32 bits saturate.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"512", 512},
        {"  -5", -5},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"\t\n 42", 42},
        {"- 3", 0},
        {"2147483647", INT32_MAX},
        {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << "'" << c.text << "'";
    EXPECT_EQ(ReadDecimal(nullptr), 0);
}

TEST(ClampOutputOptions, SizesAndTessellation)
{
    // Zero and negative sizes give 512 rather than the smallest size, 1.
    EXPECT_EQ(ClampOutputSize(0), 512);
    EXPECT_EQ(ClampOutputSize(-5), 512);
    EXPECT_EQ(ClampOutputSize(INT32_MIN), 512);
    EXPECT_EQ(ClampOutputSize(1), 1);
    EXPECT_EQ(ClampOutputSize(4096), 4096);
    EXPECT_EQ(ClampOutputSize(4097), 4096);
    EXPECT_EQ(ClampOutputSize(INT32_MAX), 4096);

    EXPECT_EQ(ClampTessellation(3), 20);
    EXPECT_EQ(ClampTessellation(-1), 20);
    EXPECT_EQ(ClampTessellation(20), 20);
    EXPECT_EQ(ClampTessellation(151), 151);
    EXPECT_EQ(ClampTessellation(MaxTessellation), MaxTessellation);
    EXPECT_EQ(ClampTessellation(MaxTessellation + 1), MaxTessellation);
    EXPECT_GE((int)MaxTessellation, 150);  // the default must stay reachable
}

}  // namespace
