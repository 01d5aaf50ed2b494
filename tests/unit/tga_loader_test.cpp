/*
 * Checks what TGA files become in an ImageRecord, from both fixture files and files built byte by
 * byte. TgaHeader makes a header, a case appends pixel bytes or packets to it, and RunByteCase
 * loads the result and compares it with the expected return value, size and RGBA pixels. Cases
 * that must fail expect 0 with no size and no pixels. The last test covers what a record holds
 * after a failed load and what the loader itself keeps after a good one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/load_image_file.h"
#include "image/tga_loader.h"
#include "tests/unit/loader_test_support.h"

namespace {

using namespace loader_test;

// A 16-bit channel is its five stored bits shifted up, without replication.
uint8_t FiveBitsShifted(uint8_t stored) { return (uint8_t)(stored << 3); }

// Files written by ImageMagick and Netpbm (tests/data/tga/make-fixtures.sh),
// against the source picture or, for 16 bits, the samples Netpbm reads back.
TEST(TgaLoader, DecodesFilesWrittenByOtherTools)
{
    struct Case {
        const char* file;
        const char* source;
        // Turns a sample of the source picture into the one the load must give; for the 16-bit
        // files a stored 31 has to come out as 248.
        uint8_t (*expect)(uint8_t);
    } cases[] = {
        {"netpbm-raw24-bottomup.tga", "source.ppm", SameSample},
        {"netpbm-rle24-bottomup.tga", "source.ppm", SameSample},
        {"im-raw24-topdown.tga", "source.ppm", SameSample},
        {"im-rle24-topdown.tga", "source.ppm", SameSample},
        {"im-raw24-bottomup.tga", "source.ppm", SameSample},
        {"im-rle24-bottomup.tga", "source.ppm", SameSample},
        {"im-raw32-topdown.tga", "source.ppm", SameSample},
        {"im-rle32-bottomup.tga", "source.ppm", SameSample},
        {"im-raw16-topdown.tga", "stored5-raw16.ppm", FiveBitsShifted},
        {"im-rle16-bottomup.tga", "stored5-rle16.ppm", FiveBitsShifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageRecord record = {};
        ASSERT_EQ(LoadImageFile(DataPath(std::string("tga/") + c.file).c_str(), &record, nullptr), 1);
        ExpectRecordShows(record, ReadPpm(DataPath(std::string("tga/") + c.source)), c.expect);
        EXPECT_EQ(record.bitmap, nullptr);
        ReleaseImage(&record);
    }
}

// Builds the 18 header bytes followed by idLength filler bytes; the pixels are for the caller to
// append. The default descriptor 0x20 means top row first, so cases that are not about row order
// can list their pixels in reading order.
std::vector<uint8_t> TgaHeader(int type, int width, int height, int depth, int descriptor = 0x20,
                               int idLength = 0, int colourMapType = 0)
{
    // After the three type bytes come five zero bytes for the colour map's description and four
    // for the picture's origin.
    std::vector<uint8_t> bytes = {(uint8_t)idLength, (uint8_t)colourMapType, (uint8_t)type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16LE(&bytes, width);
    PutU16LE(&bytes, height);
    bytes.push_back((uint8_t)depth);
    bytes.push_back((uint8_t)descriptor);
    // The filler is not zero, so a loader that took pixels from the identifier would give 238
    // rather than the expected samples.
    bytes.resize(bytes.size() + idLength, 0xEE);
    return bytes;
}

// Two rows of two pixels: red, green / blue, white, stored as the file's row order says.
const std::vector<uint8_t> kTopRowFirst = {0, 0, 255, 0, 255, 0, /* */ 255, 0, 0, 255, 255, 255};
// The same picture with its rows exchanged: blue and white come first, then red and green. Both
// orders have to load as kTwoByTwo.
const std::vector<uint8_t> kBottomRowFirst = {255, 0, 0, 255, 255, 255, /* */ 0, 0, 255, 0, 255, 0};
// The loaded form: top row first, the file's blue, green, red turned to red, green, blue, and an
// alpha of 255 added to each pixel.
const std::vector<uint8_t> kTwoByTwo = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

TEST(TgaLoader, PixelEncodingsAndRowOrder)
{
    // In the 16-bit case each pair is low byte first. 0x21, 0x04 is 0x0421, which holds 1 in all
    // three five-bit channels and loads as 8, 8, 8; 0x00, 0x80 has only bit 15 set and loads as
    // black.
    ByteCase cases[] = {
        {"descriptor 0x20: first row in the file is the top row", TgaHeader(2, 2, 2, 24, 0x20) + kTopRowFirst, 1, 2, 2,
         kTwoByTwo},
        {"descriptor 0x00: bottom-up, flipped on load", TgaHeader(2, 2, 2, 24, 0x00) + kBottomRowFirst, 1, 2, 2,
         kTwoByTwo},
        {"right-to-left bit 4 is ignored", TgaHeader(2, 2, 2, 24, 0x30) + kTopRowFirst, 1, 2, 2, kTwoByTwo},
        {"16 bits: 0x7FFF is 248 without bit replication, bit 15 ignored",
         TgaHeader(2, 3, 1, 16) + std::vector<uint8_t>{0xFF, 0x7F, 0x00, 0x80, 0x21, 0x04}, 1, 3, 1,
         {248, 248, 248, 255, 0, 0, 0, 255, 8, 8, 8, 255}},
        {"32 bits: alpha 0 in the file is stored as 255", TgaHeader(2, 1, 1, 32) + std::vector<uint8_t>{1, 2, 3, 0}, 1,
         1, 1, {3, 2, 1, 255}},
        {"a 255-byte identifier is skipped; pixels start at byte 273",
         TgaHeader(2, 1, 1, 24, 0x20, 255) + std::vector<uint8_t>{10, 20, 30}, 1, 1, 1, {30, 20, 10, 255}},
        {"width 0 loads as an empty image", TgaHeader(2, 0, 5, 24), 1, 0, 5, {}},
        {"height 0 loads as an empty image, even run-length encoded", TgaHeader(10, 7, 0, 32), 1, 7, 0, {}},
    };
    for (const ByteCase& c : cases) RunByteCase(c, "tga_case.tga");
}

TEST(TgaLoader, RunLengthPackets)
{
    const std::vector<uint8_t> red = {0, 0, 255}, blue = {255, 0, 0};
    // A packet's high bit marks a run and its low seven bits hold the pixel count less one. 0x82
    // is thus a run of three: in a picture two pixels wide it fills the first row and one pixel of
    // the second, and 0x00 then brings a single raw pixel. In the extra bytes, 0x85 would start a
    // run of six, so that case loads only if decoding stops once the picture is full.
    ByteCase cases[] = {
        {"a run crossing the end of a row fills the start of the next",
         TgaHeader(10, 2, 2, 24) + std::vector<uint8_t>{0x82} + red + std::vector<uint8_t>{0x00} + blue, 1, 2, 2,
         {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}},
        {"a raw packet of two pixels, then a run of two",
         TgaHeader(10, 2, 2, 24) + std::vector<uint8_t>{0x01} + red + blue + std::vector<uint8_t>{0x81} + red, 1, 2,
         2, {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255}},
        {"packets ending at the last pixel, then extra bytes: loads",
         TgaHeader(10, 2, 1, 24) + std::vector<uint8_t>{0x81} + blue + std::vector<uint8_t>{0x85, 1, 2, 3, 9}, 1, 2,
         1, {0, 0, 255, 255, 0, 0, 255, 255}},
        {"a run one pixel past the end fails", TgaHeader(10, 2, 1, 24) + std::vector<uint8_t>{0x82} + blue, 0, 0, 0,
         {}},
        {"a raw packet one pixel past the end fails",
         TgaHeader(10, 1, 1, 24) + std::vector<uint8_t>{0x01} + blue + blue, 0, 0, 0, {}},
        {"a run header without its pixel fails", TgaHeader(10, 2, 1, 24) + std::vector<uint8_t>{0x81, 1, 2}, 0, 0, 0,
         {}},
        {"packets that stop before the image is full fail",
         TgaHeader(10, 4, 1, 24) + std::vector<uint8_t>{0x82} + blue, 0, 0, 0, {}},
    };
    for (const ByteCase& c : cases) RunByteCase(c, "tga_case.tga");
}

TEST(TgaLoader, RefusesUnsupportedAndDamagedFiles)
{
    // Three bytes are a full 24-bit pixel, so the uncompressed type, colour map and depth cases
    // cannot fail merely for want of data.
    std::vector<uint8_t> onePixel = {1, 2, 3};
    // The size cases fail for different reasons. 4 x 65535 x 65535 is 17,179,344,900, past what 32
    // bits hold. 4 x 16384 x 16384 is 1,073,741,824, which does fit, so the claim has to be
    // checked against the file: the raw one brings three bytes, and the two 0xFF packets give 256
    // pixels of 268,435,456. The 17-byte header claims an empty picture, which needs no pixel
    // data, so only its missing last byte can fail it.
    ByteCase cases[] = {
        {"colour-mapped image type 1", TgaHeader(1, 1, 1, 24) + onePixel, 0, 0, 0, {}},
        {"greyscale image type 3", TgaHeader(3, 1, 1, 24) + onePixel, 0, 0, 0, {}},
        {"image type 9", TgaHeader(9, 1, 1, 24) + onePixel, 0, 0, 0, {}},
        {"image type 11", TgaHeader(11, 1, 1, 24) + onePixel, 0, 0, 0, {}},
        {"colour map type 1", TgaHeader(2, 1, 1, 24, 0x20, 0, 1) + onePixel, 0, 0, 0, {}},
        {"depth 8", TgaHeader(2, 1, 1, 8) + onePixel, 0, 0, 0, {}},
        {"depth 15", TgaHeader(2, 1, 1, 15) + onePixel, 0, 0, 0, {}},
        {"header of 17 bytes", Truncated(TgaHeader(2, 0, 0, 24), 17), 0, 0, 0, {}},
        {"empty file", {}, 0, 0, 0, {}},
        {"one byte short of the last pixel", TgaHeader(2, 2, 1, 24) + std::vector<uint8_t>{1, 2, 3, 4, 5}, 0, 0, 0,
         {}},
        {"identifier field longer than the file", Truncated(TgaHeader(2, 1, 1, 24, 0x20, 200), 21), 0, 0, 0, {}},
        {"4 x width x height beyond 32 bits", TgaHeader(2, 65535, 65535, 24) + onePixel, 0, 0, 0, {}},
        {"raw 16384 x 16384 claimed by a tiny file", TgaHeader(2, 16384, 16384, 32) + onePixel, 0, 0, 0, {}},
        {"run-length 16384 x 16384 claimed by a few packets",
         TgaHeader(10, 16384, 16384, 24) + std::vector<uint8_t>{0xFF, 1, 2, 3, 0xFF, 1, 2, 3}, 0, 0, 0, {}},
    };
    for (const ByteCase& c : cases) RunByteCase(c, "tga_case.tga");
}

TEST(TgaLoader, MissingFileAndEarlierContents)
{
    ImageRecord record = {};
    EXPECT_EQ(LoadImageFile(DataPath("tga/no-such-file.tga").c_str(), &record, nullptr), 0);
    EXPECT_EQ(record.pixels, nullptr);

    // A record that already holds an image is released before the load.
    ASSERT_EQ(LoadImageFile(DataPath("tga/im-raw24-topdown.tga").c_str(), &record, nullptr), 1);
    // The record still holds the picture just loaded; a failed load must leave it empty rather
    // than showing the old one.
    EXPECT_EQ(LoadImageFile(DataPath("tga/no-such-file.tga").c_str(), &record, nullptr), 0);
    EXPECT_EQ(record.pixels, nullptr);
    EXPECT_EQ(record.width, 0);

    // Called directly rather than through LoadImageFile, so that the loader's own data and size
    // can be looked at after the load.
    TgaLoader loader;
    EXPECT_EQ(loader.Load(nullptr, &record), 0);
    ASSERT_EQ(loader.Load(DataPath("tga/im-raw24-topdown.tga").c_str(), &record), 1);
    EXPECT_EQ(loader.data, nullptr);  // the file's bytes never outlive the load
    EXPECT_EQ(loader.size, 0u);
    ReleaseImage(&record);
}

}  // namespace
