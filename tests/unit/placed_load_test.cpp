// Faces loaded turned: whatever a loader folds into its decoding, the pixels
// are those of a plain load followed by the mirror and flip passes.
#include <gtest/gtest.h>

#include <string>

#include "image/load_image_file.h"
#include "image/placed_load.h"
#include "tests/unit/loader_test_support.h"

namespace {

using loader_test::Bytes;

TEST(PlacedLoad, EveryPlacementGivesThePixelsOfALoadThenItsPasses)
{
    // Row by row and interlaced PNG of each kind, low-depth ones, TGA of each
    // depth, order and packing, JPEG (flipped by the library, mirrored by a
    // pass), and formats whose loaders leave it all to the passes.
    const char* files[] = {
        "png/rgb8.png", "png/rgba8.png", "png/grey-alpha16-interlaced.png", "png/rgb8-interlaced.png",
        "png/palette8.png", "png/grey1.png", "png/palette1.png", "tga/im-raw16-topdown.tga",
        "tga/im-raw24-bottomup.tga", "tga/im-rle24-topdown.tga", "tga/im-raw32-topdown.tga",
        "tga/im-rle32-bottomup.tga", "jpeg/baseline-420.jpg", "jpeg/cmyk.jpg", "bmp/im-info-24bit.bmp",
        "pnm/rgb-raw.ppm",
    };
    for (const char* file : files)
        for (RowPlacement placement :
             {RowPlacement{0, 0}, RowPlacement{1, 0}, RowPlacement{0, 1}, RowPlacement{1, 1}}) {
            SCOPED_TRACE(testing::Message() << file << ", mirrored " << placement.mirrored << ", flipped "
                                            << placement.flipped);
            const std::string path = loader_test::DataPath(file);
            ImageRecord plain = {}, placed = {};
            ASSERT_EQ(LoadImageFile(path.c_str(), &plain, nullptr), 1);
            if (placement.mirrored) MirrorRows(plain.pixels, (uint32_t)plain.stride, (uint32_t)plain.height);
            if (placement.flipped) FlipRows(plain.pixels, (uint32_t)plain.stride, (uint32_t)plain.height);
            ASSERT_EQ(LoadImageFilePlaced(path.c_str(), placement, &placed, nullptr), 1);
            EXPECT_EQ(placed.placement.mirrored, placement.mirrored);
            EXPECT_EQ(placed.placement.flipped, placement.flipped);
            ASSERT_EQ(placed.byteSize, plain.byteSize);
            EXPECT_EQ(loader_test::PixelBytes(placed), loader_test::PixelBytes(plain));
            ReleaseImage(&plain);
            ReleaseImage(&placed);
        }
}

TEST(PlacedLoad, FailuresKeepTheirCauses)
{
    Failure failure = {};
    ImageRecord record = {};
    EXPECT_EQ(LoadImageFilePlaced("/nonexistent/face.png", RowPlacement{1, 0}, &record, &failure), 0);
    EXPECT_EQ(failure.code, FailureNotFound);
    loader_test::TempFile file("cut.tga");
    const Bytes cut = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0x20, 1, 2, 3};
    Failure damaged = {};
    EXPECT_EQ(LoadImageFilePlaced(file.Write(cut), RowPlacement{0, 1}, &record, &damaged), 0);
    EXPECT_EQ(damaged.code, FailureDamaged);
    EXPECT_EQ(record.pixels, nullptr);
}

}  // namespace
