// The products every loader sizes its buffers with: exact up to 32 bits,
// refused past them, never wrapped in 64.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "image/checked_size.h"

namespace {

TEST(CheckedSize, ProductsFitThirtyTwoBitsOrAreRefused)
{
    struct Case {
        uint64_t a, b, c;
        int fits;
        uint32_t product;
    } cases[] = {
        {0, UINT64_MAX, 1, 1, 0},               // a zero factor never overflows
        {65536, 65535, 1, 1, 0xFFFF0000u},      // just inside
        {65536, 65536, 1, 0, 0},                // 2^32: one past
        {UINT32_MAX, 1, 1, 1, UINT32_MAX},
        {1u << 16, 1u << 16, 1u << 16, 0, 0},   // 2^48 would fit 64 bits, not 32
        {UINT64_MAX, UINT64_MAX, 2, 0, 0},      // would wrap 64 bits
        {16384, 16384, 4, 1, 1u << 30},         // the largest image's RGBA bytes
        {16384, 16384, 16, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b << " x " << c.c);
        uint32_t product = 7;
        EXPECT_EQ(CheckedProduct32(c.a, c.b, c.c, &product), c.fits);
        EXPECT_EQ(product, c.fits ? c.product : 7u) << "untouched when refused";
    }
}

TEST(CheckedSize, RgbaBuffersRefuseSizesPastThirtyTwoBitsAsTooLarge)
{
    Failure failure = {};
    EXPECT_EQ(AllocateRgba(65536, 16384, 0, &failure), nullptr);
    EXPECT_EQ(failure.code, FailureTooLarge);
    failure = {};
    EXPECT_EQ(AllocateRgba(-1, 4, 0, &failure), nullptr);
    EXPECT_EQ(failure.code, FailureTooLarge);
    unsigned char* cleared = AllocateRgba(3, 2, 1, nullptr);
    ASSERT_NE(cleared, nullptr);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(cleared[i], 0);
    free(cleared);
}

}  // namespace
