/*
 * Checks that PCX files decode to the right RGBA pixels, or are refused, using fixtures on disk
 * and files assembled byte by byte. A Header is turned into its 128 bytes, then a run-length
 * stream and, for paletted images, a palette trailer are appended; the result is written to a
 * temporary file and loaded. The palette's colours are computed from their index, so the expected
 * pixels show which index was decoded at each position. Small images keep the streams short enough
 * to trace by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/load_image_file.h"
#include "image/pcx_loader.h"
#include "tests/unit/loader_test_support.h"

namespace {

using namespace loader_test;

// Files written by ImageMagick and Netpbm (tests/data/pcx/make-fixtures.sh).
TEST(PcxLoader, DecodesFilesWrittenByOtherTools)
{
    const char* files[] = {"im-paletted8.pcx", "im-rgb24.pcx", "netpbm-paletted8.pcx", "netpbm-rgb24-offset.pcx"};
    // One reference serves all four files: paletted or 24-bit, they must decode to the same
    // picture.
    Picture source = ReadPpm(DataPath("pcx/source.ppm"));
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ImageRecord record = {};
        ASSERT_EQ(LoadImageFile(DataPath(std::string("pcx/") + file).c_str(), &record, nullptr), 1);
        ExpectRecordShows(record, source);
        EXPECT_EQ(record.bitmap, nullptr);
        ReleaseImage(&record);
    }
}

// The defaults describe a valid 1 x 1 paletted image, so a case need change only the field it
// tests. Extents are inclusive, which is why 0 to 0 is one pixel.
struct Header {
    int planes = 1;
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    // Counts one line of one plane, so an RGB row takes three times this many bytes in the decoded
    // stream.
    int bytesPerLine = 1;
    int version = 5;
    int bits = 8;
    int manufacturer = 10;
    int encoding = 1;
};

std::vector<uint8_t> PcxHeader(const Header& h)
{
    // Fields not set below stay zero.
    std::vector<uint8_t> bytes(128, 0);
    bytes[0] = (uint8_t)h.manufacturer;
    bytes[1] = (uint8_t)h.version;
    bytes[2] = (uint8_t)h.encoding;
    bytes[3] = (uint8_t)h.bits;
    const int extents[4] = {h.xmin, h.ymin, h.xmax, h.ymax};
    for (int i = 0; i < 4; ++i) {
        // Extents are 16-bit, low byte first, from byte 4: an xmin of 300 (0x012C) is stored as
        // 0x2C, 0x01.
        bytes[4 + 2 * i] = (uint8_t)extents[i];
        bytes[5 + 2 * i] = (uint8_t)(extents[i] >> 8);
    }
    bytes[65] = (uint8_t)h.planes;
    bytes[66] = (uint8_t)h.bytesPerLine;
    bytes[67] = (uint8_t)(h.bytesPerLine >> 8);
    return bytes;
}

Header Paletted(int width, int height, int bytesPerLine)
{
    Header h;
    // The last column rather than the count, so a width or height of 65536 still fits the 16-bit
    // field as 65535.
    h.xmax = width - 1;
    h.ymax = height - 1;
    h.bytesPerLine = bytesPerLine;
    return h;
}

Header Rgb(int width, int height, int bytesPerLine)
{
    Header h = Paletted(width, height, bytesPerLine);
    h.planes = 3;
    return h;
}

Header With(Header h, int Header::*field, int value)
{
    // The header came by value, so the caller's copy is unchanged and calls can be nested to alter
    // several fields.
    h.*field = value;
    return h;
}

// Entry i is (i, 100 + i, 200 + i) modulo 256, after the marker byte 12.
std::vector<uint8_t> PaletteTrailer(uint8_t marker = 12)
{
    // The marker and 256 entries of 3 bytes make 769 bytes, which the tests put at the very end of
    // a paletted file.
    std::vector<uint8_t> bytes = {marker};
    for (int i = 0; i < 256; ++i) {
        bytes.push_back((uint8_t)i);
        bytes.push_back((uint8_t)(100 + i));
        bytes.push_back((uint8_t)(200 + i));
    }
    return bytes;
}

// Wraps as the trailer does: index 200 gives (200, 44, 144), with alpha always 255.
std::vector<uint8_t> Colour(int index) { return {(uint8_t)index, (uint8_t)(100 + index), (uint8_t)(200 + index), 255}; }

std::vector<uint8_t> Colours(std::initializer_list<int> indexes)
{
    std::vector<uint8_t> rgba;
    for (int i : indexes) rgba = rgba + Colour(i);
    return rgba;
}

TEST(PcxLoader, PalettedImages)
{
    // A byte with its top two bits set is a run: the low six bits are the count and the next byte
    // the value. So 9, 0xC3, 200 decodes to 9, 200, 200, 200, filling two lines of 2. A literal
    // index of 0xC0 or more would read as a count, hence 0xC1, 0xFF for a single 255.
    ByteCase cases[] = {
        {"3 wide with lines of 4: the fourth byte of each line is filler",
         PcxHeader(Paletted(3, 2, 4)) + std::vector<uint8_t>{1, 2, 3, 99, 4, 5, 6, 99} + PaletteTrailer(), 1, 3, 2,
         Colours({1, 2, 3, 4, 5, 6})},
        {"0xC0 and its value byte yield nothing",
         PcxHeader(Paletted(2, 1, 2)) + std::vector<uint8_t>{0xC0, 77, 1, 2} + PaletteTrailer(), 1, 2, 1,
         Colours({1, 2})},
        {"a run continues from one line into the next",
         PcxHeader(Paletted(2, 2, 2)) + std::vector<uint8_t>{9, 0xC3, 200} + PaletteTrailer(), 1, 2, 2,
         Colours({9, 200, 200, 200})},
        {"indexes at and above 0xC0 are stored as runs of one",
         PcxHeader(Paletted(1, 1, 1)) + std::vector<uint8_t>{0xC1, 0xFF} + PaletteTrailer(), 1, 1, 1, Colours({255})},
        {"the encoding byte may hold any value",
         PcxHeader(With(Paletted(1, 1, 1), &Header::encoding, 0x5A)) + std::vector<uint8_t>{7} + PaletteTrailer(), 1,
         1, 1, Colours({7})},
        {"version 5 is taken", PcxHeader(With(Paletted(1, 1, 1), &Header::version, 5)) + std::vector<uint8_t>{7} +
                                   PaletteTrailer(),
         1, 1, 1, Colours({7})},
        {"a short stream loads; what it does not reach is index 0",
         PcxHeader(Paletted(2, 2, 2)) + std::vector<uint8_t>{5} + PaletteTrailer(), 1, 2, 2, Colours({5, 0, 0, 0})},
        {"extents starting at (300, 40)",
         PcxHeader(With(With(With(With(Paletted(1, 1, 2), &Header::xmin, 300), &Header::xmax, 301), &Header::ymin, 40),
                        &Header::ymax, 40)) +
             std::vector<uint8_t>{3, 4} + PaletteTrailer(),
         1, 2, 1, Colours({3, 4})},
    };
    for (const ByteCase& c : cases) RunByteCase(c, "pcx_case.pcx");

    ImageRecord record = {};
    // The longest run, 63 bytes, covers only the start of the first line; the rest of the 65536
    // indexes are never reached and stay 0.
    std::vector<uint8_t> big = PcxHeader(Paletted(256, 256, 256)) + std::vector<uint8_t>{0xC0 | 63, 1} + PaletteTrailer();
    TempFile file("pcx_case.pcx");
    ASSERT_EQ(LoadImageFile(file.Write(big), &record, nullptr), 1);
    EXPECT_EQ(record.width, 256);  // extents (0, 0) to (255, 255)
    EXPECT_EQ(record.height, 256);
    // Pixels 62 and 63: the last one inside the run and the first one past it.
    EXPECT_EQ(std::vector<uint8_t>(record.pixels + 62 * 4, record.pixels + 64 * 4), Colours({1, 0}));
    ReleaseImage(&record);
}

// Found by fuzzing: lines of 65535 bytes for a 17-pixel width and 65515 rows
// once cost a 4 GB index buffer. The short stream loads, and only the image
// itself is allocated.
TEST(PcxLoader, LongLinesWithAShortStream)
{
    ImageRecord record = {};
    ASSERT_EQ(LoadImageFile(DataPath("pcx/fuzz-wide-lines.pcx").c_str(), &record, nullptr), 1);
    EXPECT_EQ(record.width, 17);
    EXPECT_EQ(record.height, 65515);
    // 4455020 bytes: the size follows the 17-pixel width, not the 65535-byte lines.
    EXPECT_EQ(record.byteSize, 17u * 65515 * 4);
    ReleaseImage(&record);

    // The red line alone is 65535 bytes. The stream gives its two visible bytes, 1 and 2, and the
    // run of 63 nines falls in the filler past the width. Green and blue are never reached, so
    // both stay 0 and no 9 may show up in the pixels.
    std::vector<uint8_t> wide = PcxHeader(Rgb(2, 1, 65535)) + std::vector<uint8_t>{1, 2, 0xC0 | 63, 9};
    TempFile file("pcx_case.pcx");
    ASSERT_EQ(LoadImageFile(file.Write(wide), &record, nullptr), 1);
    EXPECT_EQ(std::vector<uint8_t>(record.pixels, record.pixels + 8), (std::vector<uint8_t>{1, 0, 0, 255, 2, 0, 0, 255}));
    ReleaseImage(&record);
}

TEST(PcxLoader, RgbPlanes)
{
    // Lines are stored plane by plane within a row. In the 1 x 2 case 0xC4, 50 yields four bytes:
    // red, green and blue of the first row, then red of the second, which 60 and 70 complete. With
    // an RGB file the trailer is not split off, so a 1 x 1 image, full after 3 bytes, overflows on
    // the marker byte.
    ByteCase cases[] = {
        {"three lines per row, red, green, blue; the fourth byte of each is filler",
         PcxHeader(Rgb(3, 1, 4)) + std::vector<uint8_t>{1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99}, 1, 3, 1,
         {1, 4, 7, 255, 2, 5, 8, 255, 3, 6, 9, 255}},
        {"a run crosses from the red line into the green line and the next row",
         PcxHeader(Rgb(1, 2, 1)) + std::vector<uint8_t>{0xC4, 50, 60, 70}, 1, 1, 2, {50, 50, 50, 255, 50, 60, 70, 255}},
        {"a short stream loads with the rest black",
         PcxHeader(Rgb(2, 1, 2)) + std::vector<uint8_t>{10, 20, 30}, 1, 2, 1, {10, 30, 0, 255, 20, 0, 0, 255}},
        {"a palette trailer is decoded as data: too much for the image fails",
         PcxHeader(Rgb(1, 1, 1)) + std::vector<uint8_t>{1, 2, 3} + PaletteTrailer(), 0, 0, 0, {}},
        {"nothing after the header fails", PcxHeader(Rgb(1, 1, 1)), 0, 0, 0, {}},
        {"a run byte as the last byte fails", PcxHeader(Rgb(2, 1, 2)) + std::vector<uint8_t>{1, 2, 0xC2}, 0, 0, 0,
         {}},
        {"a run past the end of the planes fails", PcxHeader(Rgb(1, 1, 1)) + std::vector<uint8_t>{0xC4, 9}, 0, 0, 0,
         {}},
    };
    for (const ByteCase& c : cases) RunByteCase(c, "pcx_case.pcx");
}

TEST(PcxLoader, RefusesUnsupportedAndDamagedFiles)
{
    // Valid data for a 1 x 1 paletted image, so that a refusal comes from the header field changed
    // and not from the stream or palette.
    const std::vector<uint8_t> onePixel = std::vector<uint8_t>{7} + PaletteTrailer();
    // A paletted file needs more than 128 + 769 = 897 bytes, or no stream is left between header
    // and palette. Inclusive extents make xmin 5 and xmax 4 a width of 0. The last size case has a
    // picture of only 4 x 1 x 65536 = 262144 bytes, but its planes would decode to 3 x 65535 x
    // 65536, about 12.9 billion, so both products have to be checked.
    ByteCase cases[] = {
        {"manufacturer 11", PcxHeader(With(Paletted(1, 1, 1), &Header::manufacturer, 11)) + onePixel, 0, 0, 0, {}},
        {"version 4", PcxHeader(With(Paletted(1, 1, 1), &Header::version, 4)) + onePixel, 0, 0, 0, {}},
        {"4 bits per sample", PcxHeader(With(Paletted(1, 1, 1), &Header::bits, 4)) + onePixel, 0, 0, 0, {}},
        {"2 planes", PcxHeader(With(Paletted(1, 1, 1), &Header::planes, 2)) + onePixel, 0, 0, 0, {}},
        {"4 planes", PcxHeader(With(Paletted(1, 1, 1), &Header::planes, 4)) + onePixel, 0, 0, 0, {}},
        {"header of 127 bytes", Truncated(PcxHeader(Paletted(1, 1, 1)), 127), 0, 0, 0, {}},
        {"paletted file of exactly 897 bytes", PcxHeader(Paletted(1, 1, 1)) + PaletteTrailer(), 0, 0, 0, {}},
        {"no marker 12 before the palette", PcxHeader(Paletted(1, 1, 1)) + std::vector<uint8_t>{7} + PaletteTrailer(11),
         0, 0, 0, {}},
        {"paletted data decoding past the image",
         PcxHeader(Paletted(1, 1, 1)) + std::vector<uint8_t>{7, 8} + PaletteTrailer(), 0, 0, 0, {}},
        {"xmax below xmin: width 0",
         PcxHeader(With(With(Paletted(1, 1, 1), &Header::xmin, 5), &Header::xmax, 4)) + onePixel, 0, 0, 0, {}},
        {"ymax below ymin", PcxHeader(With(Paletted(1, 1, 1), &Header::ymin, 1)) + onePixel, 0, 0, 0, {}},
        {"bytes per line below the width", PcxHeader(Paletted(4, 1, 3)) + onePixel, 0, 0, 0, {}},
        {"bytes per line 0", PcxHeader(Rgb(1, 1, 0)) + std::vector<uint8_t>{1, 2, 3}, 0, 0, 0, {}},
        {"4 x width x height beyond 32 bits", PcxHeader(Paletted(65535, 65536, 65535)) + onePixel, 0, 0, 0, {}},
        {"3 x lines x height beyond 32 bits", PcxHeader(Rgb(1, 65536, 65535)) + std::vector<uint8_t>{1, 2, 3}, 0, 0,
         0, {}},
        {"empty file", {}, 0, 0, 0, {}},
    };
    for (const ByteCase& c : cases) RunByteCase(c, "pcx_case.pcx");

    ImageRecord record = {};
    // A missing file returns 0, and the caller may pass no Failure to fill in.
    EXPECT_EQ(LoadImageFile(DataPath("pcx/no-such-file.pcx").c_str(), &record, nullptr), 0);
    // Called directly rather than through LoadImageFile, because the test looks at the loader's
    // own buffer after the load.
    PcxLoader loader;
    ASSERT_EQ(loader.Load(DataPath("pcx/im-rgb24.pcx").c_str(), &record), 1);
    EXPECT_EQ(loader.data, nullptr);  // the file's bytes never outlive the load
    EXPECT_EQ(loader.Load(nullptr, &record), 0);
    EXPECT_EQ(record.pixels, nullptr);
}

}  // namespace
