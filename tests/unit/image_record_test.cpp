/*
 * Checks the in-place pixel helpers on small buffers: row order, pixel order within a row, border
 * alpha and the release of a record. The two row functions take a row length in bytes and a row
 * count, and return 1 when done or 0 when they refuse. The tests compare the whole buffer
 * afterwards, so a refused call must also leave the bytes as they were.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "image/image_record.h"

namespace {

std::vector<unsigned char> Pixels(std::initializer_list<int> bytes)
{
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

TEST(FlipRows, ReversesRowOrderAndRefusesEmptyInput)
{
    auto one = Pixels({1, 2, 3, 4});
    EXPECT_EQ(FlipRows(one.data(), 4, 1), 1);
    EXPECT_EQ(one, Pixels({1, 2, 3, 4}));

    auto three = Pixels({1, 1, 2, 2, 3, 3});
    EXPECT_EQ(FlipRows(three.data(), 2, 3), 1);
    EXPECT_EQ(three, Pixels({3, 3, 2, 2, 1, 1}));

    EXPECT_EQ(FlipRows(three.data(), 2, 0), 0);
    EXPECT_EQ(FlipRows(three.data(), 0, 3), 0);
    EXPECT_EQ(FlipRows(nullptr, 2, 3), 0);
    EXPECT_EQ(three, Pixels({3, 3, 2, 2, 1, 1}));
}

TEST(MirrorRows, MovesWholePixelsWithinEachRow)
{
    // Each 8-byte row holds two 4-byte pixels: 1 2 3 4 and 5 6 7 8 trade places, but the bytes
    // inside a pixel keep their order.
    auto rows = Pixels({1, 2, 3, 4, 5, 6, 7, 8, /* row 2 */ 9, 9, 9, 9, 0, 0, 0, 0});
    EXPECT_EQ(MirrorRows(rows.data(), 8, 2), 1);
    EXPECT_EQ(rows, Pixels({5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 0, 9, 9, 9, 9}));

    auto single = Pixels({1, 2, 3, 4});
    EXPECT_EQ(MirrorRows(single.data(), 4, 1), 1);
    EXPECT_EQ(single, Pixels({1, 2, 3, 4}));

    // Three bytes hold no whole 4-byte pixel, so the row is refused.
    auto narrow = Pixels({1, 2, 3});
    EXPECT_EQ(MirrorRows(narrow.data(), 3, 1), 0);
    EXPECT_EQ(narrow, Pixels({1, 2, 3}));
    EXPECT_EQ(MirrorRows(nullptr, 4, 1), 0);
}

TEST(ClearBorderAlpha, ClearsOnlyEdgeAlpha)
{
    struct Case {
        int width, height;
        // All pixels less the inner ones: 4 x 3 has 12 pixels and 2 x 1 inside, so 10 are cleared.
        int clearedCount;
    } cases[] = {{1, 1, 1}, {2, 2, 4}, {3, 3, 8}, {4, 3, 10}, {0, 3, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        // An empty picture still gets one pixel, so a write made despite the zero size would be
        // counted.
        int count = c.width > 0 && c.height > 0 ? c.width * c.height : 1;
        std::vector<unsigned char> image(4 * (size_t)count, 255);
        ClearBorderAlpha(c.width, c.height, image.data());
        int cleared = 0;
        for (int i = 0; i < count; ++i) {
            cleared += image[4 * i + 3] == 0;
            EXPECT_EQ(image[4 * i], 255) << "colour must stay";
        }
        EXPECT_EQ(cleared, c.clearedCount) << c.width << "x" << c.height;
        if (c.width == 3 && c.height == 3) {
            EXPECT_EQ(image[4 * 4 + 3], 255) << "centre pixel keeps its alpha";
        }
    }
    ClearBorderAlpha(2, 2, nullptr);  // must not crash
}

TEST(ReleaseImage, EmptiesTheRecord)
{
    ImageRecord record = {};
    ReleaseImage(&record);
    ImageRecord empty = {};
    EXPECT_EQ(memcmp(&record, &empty, sizeof record), 0);

    record.pixels = static_cast<unsigned char*>(malloc(16));
    record.width = 2;
    record.height = 2;
    record.byteSize = 16;
    // Only the buffer goes here; the width stays until ReleaseImage, which must accept a record
    // whose pixels are already gone.
    ReleasePixels(&record);
    EXPECT_EQ(record.pixels, nullptr);
    EXPECT_EQ(record.width, 2);
    ReleaseImage(&record);
    EXPECT_EQ(memcmp(&record, &empty, sizeof record), 0);
}

}  // namespace
