/*
 * Checks DecodeBmp, which turns a BMP file held in memory into 24-bit rows, with two kinds of
 * input: stored files compared with PPM pictures, and small files put together byte by byte. A
 * hand-made case starts as a Bmp description, which Build turns into file bytes; Decode then runs
 * the decoder and reorders its rows into a Picture, and RunDecodeCases compares that with the
 * expected result, size and colours. Expected colours are listed top row first as red, green,
 * blue, while the file data beside them keeps the file's own row and byte order.
 */
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/linux/bmp_decode.h"
#include "tests/unit/loader_test_support.h"

namespace {

using namespace loader_test;

// The decoded rows as a picture, top row first, red, green, blue; padding
// bytes after each row must be 0.
Picture PictureFromRows(const BmpInfo& info, const uint8_t* rows)
{
    Picture picture;
    picture.width = info.width;
    picture.height = info.height;
    picture.maxValue = 255;
    // The decoder delivers the bottom row first and blue before red, so y runs down from the last
    // row and the offsets run 2, 1, 0 to give the order a Picture holds.
    for (int y = info.height - 1; y >= 0; --y) {
        const uint8_t* row = rows + (size_t)y * info.rowBytes;
        for (int x = 0; x < info.width; ++x) {
            picture.rgb.push_back(row[3 * x + 2]);
            picture.rgb.push_back(row[3 * x + 1]);
            picture.rgb.push_back(row[3 * x]);
        }
        // With width 1 and rowBytes 4, this checks byte 3. The colour loop above skips those
        // bytes, so stray values there would otherwise go unnoticed.
        for (uint32_t i = 3 * info.width; i < info.rowBytes; ++i) EXPECT_EQ(row[i], 0) << "padding of row " << y;
    }
    return picture;
}

// Returns DecodeBmp's own result. On failure the picture is left as the caller passed it, so it
// may be read only after a result of 1.
int Decode(const std::vector<uint8_t>& file, BmpInfo* info, Picture* picture)
{
    uint8_t* rows = nullptr;
    int ok = DecodeBmp(file.data(), file.size(), info, &rows);
    if (ok) *picture = PictureFromRows(*info, rows);
    // The rows come from the decoder and are freed here on both paths; after a failure that left
    // the pointer null, free does nothing.
    free(rows);
    return ok;
}

// A k-bit sample widened by repeating its bits; Netpbm's 8-bit reading of k
// rounds back to k.
uint8_t Replicated(uint8_t netpbm, int bits)
{
    uint32_t max = (1u << bits) - 1;
    // Undoes the scaling to 0..255 to get the stored sample back: a reading of 25 at 5 bits is 25
    // * 31 / 255 = 3.04, so k is 3.
    uint32_t k = (uint32_t)lround(netpbm * (double)max / 255.0);
    uint32_t value = 0;
    // Puts k at the top of the byte, then ORs in copies shifted down until 8 bits are filled. For
    // 5 bits, k = 3 gives 24 | 0 = 24, where scaling would give 25; k = 16 gives 128 | 4 = 132.
    for (int filled = 0; filled < 8; filled += bits) value |= (k << (8 - bits)) >> filled;
    return (uint8_t)value;
}

void ExpectPicturesEqual(const Picture& got, const Picture& want)
{
    // The sizes must agree before the loop indexes both pictures by the same i. A failed ASSERT
    // leaves just this function, and the caller goes on with its next file.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    ASSERT_EQ(got.rgb.size(), want.rgb.size());
    // Every differing sample is counted, but only the first three are described, so a wholly wrong
    // picture does not flood the log.
    int mismatches = 0;
    for (size_t i = 0; i < got.rgb.size(); ++i)
        if (got.rgb[i] != want.rgb[i] && ++mismatches <= 3)
            ADD_FAILURE() << "sample " << i << " (pixel " << i / 3 << "): got " << int(got.rgb[i]) << ", want "
                          << int(want.rgb[i]);
    EXPECT_EQ(mismatches, 0);
}

// Files written by ImageMagick and Netpbm (tests/data/bmp/make-fixtures.sh).
TEST(DecodeBmp, DecodesFilesWrittenByOtherTools)
{
    struct Case {
        const char* file;
        const char* source;
        int bits[3];  // 0: the source exactly; else widths of the stored red, green, blue
    } cases[] = {
        {"im-core-1bit.bmp", "source2.ppm", {}},       {"im-core-4bit.bmp", "source16.ppm", {}},
        {"im-core-8bit.bmp", "source.ppm", {}},        {"im-core-24bit.bmp", "source.ppm", {}},
        {"im-info-1bit.bmp", "source2.ppm", {}},       {"im-info-4bit.bmp", "source16.ppm", {}},
        {"im-info-8bit.bmp", "source.ppm", {}},        {"im-info-rle8.bmp", "source.ppm", {}},
        {"im-info-rle8-runs.bmp", "source16.ppm", {}}, {"im-info-24bit.bmp", "source.ppm", {}},
        {"im-v5-8bit.bmp", "source.ppm", {}},          {"im-v5-rle8.bmp", "source.ppm", {}},
        {"im-v5-24bit.bmp", "source.ppm", {}},         {"im-v5-argb32.bmp", "source.ppm", {}},
        {"netpbm-info-1bit.bmp", "source2.ppm", {}},   {"netpbm-info-4bit.bmp", "source16.ppm", {}},
        {"netpbm-info-8bit.bmp", "source.ppm", {}},    {"netpbm-core-24bit.bmp", "source.ppm", {}},
        {"im-v5-rgb555.bmp", "stored-rgb555.ppm", {5, 5, 5}},
        {"im-v5-rgb565.bmp", "stored-rgb565.ppm", {5, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BmpInfo info;
        Picture got;
        ASSERT_EQ(Decode(ReadFixture(DataPath(std::string("bmp/") + c.file)), &info, &got), 1);
        Picture want = ReadPpm(DataPath(std::string("bmp/") + c.source));
        // The PPM holds scaled samples while the decoder repeats bits, so the expected picture is
        // converted first. Samples run red, green, blue, so i % 3 picks the width: 6 bits for
        // green in 5-6-5.
        if (c.bits[0])
            for (size_t i = 0; i < want.rgb.size(); ++i) want.rgb[i] = Replicated(want.rgb[i], c.bits[i % 3]);
        ExpectPicturesEqual(got, want);
    }
}

// Describes a BMP file for Build; the defaults are a 1 x 1, 24-bit, uncompressed picture with a
// 40-byte header. Nothing checks that the fields agree with one another, which lets the refusal
// cases describe contradictory files.
struct Bmp {
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<uint8_t> palette;  // entries as stored: 3 bytes (core) or 4
    std::vector<uint32_t> masks;   // red, green, blue, for bit fields
    std::vector<uint8_t> data;
    uint32_t sizeImage = 0;
    uint32_t coloursUsed = 0;
    uint16_t planes = 1;
};

// Lays out the 14-byte file header, the info header, masks, palette and pixel data in that order.
// The fields are written as given; only the file size and the pixel offset are computed from the
// parts.
std::vector<uint8_t> Build(const Bmp& b)
{
    std::vector<uint8_t> header;
    PutU32LE(&header, b.headerSize);
    // The core header has 16-bit sizes and no room for the later fields, so compression, masks,
    // sizeImage and coloursUsed are dropped and a negative height cannot be expressed.
    if (b.headerSize == 12) {
        PutU16LE(&header, (uint32_t)b.width);
        PutU16LE(&header, (uint32_t)b.height);
        PutU16LE(&header, b.planes);
        PutU16LE(&header, b.bits);
    } else {
        PutU32LE(&header, (uint32_t)b.width);
        PutU32LE(&header, (uint32_t)b.height);
        PutU16LE(&header, b.planes);
        PutU16LE(&header, b.bits);
        PutU32LE(&header, b.compression);
        PutU32LE(&header, b.sizeImage);
        PutU32LE(&header, 2835);
        PutU32LE(&header, 2835);
        PutU32LE(&header, b.coloursUsed);
        PutU32LE(&header, 0);
        // Bit fields sit inside the longer headers and after the 40-byte one.
        for (uint32_t m : b.masks) PutU32LE(&header, m);
        // A longer header is filled up with zeros after the masks: with headerSize 56 and three
        // masks, 40 + 12 = 52 bytes grow to 56. A 40-byte header is not resized, so its masks stay
        // as extra bytes behind it.
        if (b.headerSize > 40) header.resize(b.headerSize, 0);
    }
    std::vector<uint8_t> file = {'B', 'M'};
    // The masks are already in header, so they count towards the offset: a 40-byte header with
    // three masks and no palette gives 14 + 52 = 66.
    uint32_t offBits = (uint32_t)(14 + header.size() + b.palette.size());
    PutU32LE(&file, (uint32_t)(offBits + b.data.size()));
    PutU32LE(&file, 0);
    PutU32LE(&file, offBits);
    return file + header + b.palette + b.data;
}

// One file and what decoding it must give. When result is 0, the size and colours are not looked
// at, so refusal cases leave them 0 and empty.
struct DecodeCase {
    const char* why;
    Bmp bmp;
    int result;
    int width;
    int height;
    std::vector<uint8_t> rgb;  // top row first
};

void RunDecodeCases(const DecodeCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const DecodeCase& c = cases[i];
        SCOPED_TRACE(c.why);
        BmpInfo info;
        Picture got;
        // A wrong result ends the whole table, since there may be no picture to compare; a wrong
        // size or colour is reported and the next case still runs.
        ASSERT_EQ(Decode(Build(c.bmp), &info, &got), c.result);
        if (!c.result) continue;
        EXPECT_EQ(got.width, c.width);
        EXPECT_EQ(got.height, c.height);
        EXPECT_EQ(got.rgb, c.rgb);
    }
}

// The data is the stored rows including padding to a multiple of 4 bytes, in file order; a
// negative height marks them as top row first.
Bmp With24(int width, int height, std::vector<uint8_t> data, uint32_t headerSize = 40)
{
    Bmp b;
    b.headerSize = headerSize;
    b.width = width;
    b.height = height;
    b.data = data;
    return b;
}

// Two rows of one pixel each, 4-byte rows: red at the top, blue below.
const std::vector<uint8_t> kBottomUpRedOverBlue = {255, 0, 0, 0, 0, 0, 255, 0};
const std::vector<uint8_t> kRedOverBlue = {255, 0, 0, 0, 0, 255};

TEST(DecodeBmp, HeaderFormsAndRowOrder)
{
    Bmp core = With24(1, 2, kBottomUpRedOverBlue, 12);
    Bmp topDown = With24(1, -2, {0, 0, 255, 0, 255, 0, 0, 0});
    Bmp topDown8 = topDown;
    topDown8.bits = 8;
    // Entries are blue, green, red, 0, so index 2 is red and index 1 is blue. Entry 0 is a colour
    // that appears nowhere in the expected picture, so a wrong index shows.
    topDown8.palette = {1, 2, 3, 0, 255, 0, 0, 0, 0, 0, 255, 0};
    topDown8.coloursUsed = 3;
    topDown8.data = {2, 0, 0, 0, 1, 0, 0, 0};
    DecodeCase cases[] = {
        {"12-byte core header", core, 1, 1, 2, kRedOverBlue},
        {"40-byte header", With24(1, 2, kBottomUpRedOverBlue, 40), 1, 1, 2, kRedOverBlue},
        {"52-byte header", With24(1, 2, kBottomUpRedOverBlue, 52), 1, 1, 2, kRedOverBlue},
        {"56-byte header", With24(1, 2, kBottomUpRedOverBlue, 56), 1, 1, 2, kRedOverBlue},
        {"108-byte header", With24(1, 2, kBottomUpRedOverBlue, 108), 1, 1, 2, kRedOverBlue},
        {"124-byte header", With24(1, 2, kBottomUpRedOverBlue, 124), 1, 1, 2, kRedOverBlue},
        {"negative height: top row first in the file, delivered bottom row first", topDown, 1, 1, 2, kRedOverBlue},
        {"top-down 8-bit", topDown8, 1, 1, 2, kRedOverBlue},
        {"3 pixels a row: 9 bytes padded to 12",
         With24(3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}), 1, 3, 1, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
    };
    RunDecodeCases(cases, sizeof cases / sizeof cases[0]);
}

// Builds a one-row file. The masks are in the order red, green, blue and matter with compression
// 3; the pixels are little-endian, so {0x43, 0x0C} is the value 0x0C43.
Bmp Masked(uint16_t bits, uint32_t compression, std::vector<uint32_t> masks, std::vector<uint8_t> data,
           uint32_t headerSize = 40, int width = 1)
{
    Bmp b;
    b.headerSize = headerSize;
    b.width = width;
    b.bits = bits;
    b.compression = compression;
    b.masks = masks;
    b.data = data;
    return b;
}

TEST(DecodeBmp, SixteenAndThirtyTwoBitPixels)
{
    // Worked values: 0x0C43 in 5-5-5 splits into 3, 2, 3, widened to 24, 16, 24. 0x8020 in 5-6-5
    // splits into 16, 1, 0: 16 becomes 128 | 4 = 132, and 1 in six bits becomes 4. 0x035A in 4-4-4
    // holds 3, 5, 10, which become 0x33, 0x55, 0xAA.
    DecodeCase cases[] = {
        {"16 bits 5-5-5: bit 15 ignored, full fields 255",
         Masked(16, 0, {}, {0xFF, 0x7F, 0x00, 0x80}, 40, 2), 1, 2, 1, {255, 255, 255, 0, 0, 0}},
        {"16 bits 5-5-5: fields widened by repeating their bits",
         Masked(16, 0, {}, {0x43, 0x0C, 0, 0}), 1, 1, 1, {24, 16, 24}},
        {"16 bits, 5-6-5 bit fields after a 40-byte header",
         Masked(16, 3, {0xF800, 0x07E0, 0x001F}, {0x20, 0x80, 0, 0}), 1, 1, 1, {132, 4, 0}},
        {"16 bits, bit fields inside a 56-byte header",
         Masked(16, 3, {0xF800, 0x07E0, 0x001F}, {0xFF, 0xFF, 0, 0}, 56), 1, 1, 1, {255, 255, 255}},
        {"16 bits, 4-4-4 bit fields", Masked(16, 3, {0x0F00, 0x00F0, 0x000F}, {0x5A, 0x03, 0, 0}), 1, 1, 1,
         {0x33, 0x55, 0xAA}},
        {"32 bits: blue, green, red, unused", Masked(32, 0, {}, {10, 20, 30, 40}), 1, 1, 1, {30, 20, 10}},
        {"32 bits, bit fields in the high bytes", Masked(32, 3, {0xFF000000, 0x00FF0000, 0x0000FF00}, {9, 1, 2, 3}),
         1, 1, 1, {3, 2, 1}},
        {"32 bits, a zero mask gives 0", Masked(32, 3, {0, 0xFF, 0xFF00}, {7, 8, 9, 9}), 1, 1, 1, {0, 7, 8}},
        {"32 bits, 10-10-10 bit fields keep their top 8 bits",
         Masked(32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, {0xFF, 0x03, 0xF0, 0x3F}, 108), 1, 1, 1, {255, 0, 255}},
    };
    RunDecodeCases(cases, sizeof cases / sizeof cases[0]);
}

// Makes a file whose colours reveal the index behind them. Entry 0 is (0, 1, 2) rather than black,
// so a pixel left at index 0 can be told from one that is past the palette or was merely zeroed.
Bmp Paletted(uint16_t bits, uint32_t compression, int width, int height, std::vector<uint8_t> data)
{
    Bmp b;
    b.width = width;
    b.height = height;
    b.bits = bits;
    b.compression = compression;
    // Entry i is (red 10 i, green 1, blue 2), stored blue, green, red, 0.
    for (int i = 0; i < 16; ++i) b.palette = b.palette + std::vector<uint8_t>{2, 1, (uint8_t)(10 * i), 0};
    b.coloursUsed = 16;
    b.data = data;
    // The true data length; cases about a wrong declared size overwrite it afterwards.
    b.sizeImage = (uint32_t)data.size();
    return b;
}

// The colours Paletted gives these indexes, in the same order. Red is 10 times the index in one
// byte, so indexes must stay at 25 or below.
std::vector<uint8_t> Indexes(std::initializer_list<int> indexes)
{
    std::vector<uint8_t> rgb;
    for (int i : indexes) rgb = rgb + std::vector<uint8_t>{(uint8_t)(10 * i), 1, 2};
    return rgb;
}

TEST(DecodeBmp, PalettesAndRunLengthCodes)
{
    // Run-length data fills the bottom row first, so the expected indexes start with what was
    // coded last. In the RLE8 delta case, {1, 5} sets the bottom left pixel, {0, 2, 1, 1} moves
    // one right and one up to x = 2, and {1, 6} sets the top right one; the four skipped pixels
    // stay at entry 0.
    DecodeCase cases[] = {
        {"1 bit, most significant bit first", Paletted(1, 0, 10, 1, {0xA0, 0x40, 0, 0}), 1, 10, 1,
         Indexes({1, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
        {"4 bits, high nibble first", Paletted(4, 0, 3, 1, {0x12, 0x30, 0, 0}), 1, 3, 1, Indexes({1, 2, 3})},
        {"8 bits, an index past the palette is black", Paletted(8, 0, 2, 1, {5, 200, 0, 0}), 1, 2, 1,
         Indexes({5}) + std::vector<uint8_t>{0, 0, 0}},
        {"RLE8: run, end of line, absolute run padded to 16 bits, end of bitmap",
         Paletted(8, 1, 3, 2, {3, 4, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}), 1, 3, 2, Indexes({1, 2, 3, 4, 4, 4})},
        {"RLE8: a delta skips pixels, which keep palette entry 0",
         Paletted(8, 1, 3, 2, {1, 5, 0, 2, 1, 1, 1, 6, 0, 1}), 1, 3, 2, Indexes({0, 0, 6, 5, 0, 0})},
        {"RLE8: a run longer than the row is cut at the row's end", Paletted(8, 1, 2, 2, {5, 7, 0, 1}), 1, 2, 2,
         Indexes({0, 0, 7, 7})},
        {"RLE8: the end of the data without an end-of-bitmap code", Paletted(8, 1, 2, 1, {2, 9}), 1, 2, 1,
         Indexes({9, 9})},
        {"RLE4: a run alternates the two nibbles", Paletted(4, 2, 5, 1, {5, 0x12, 0, 1}), 1, 5, 1,
         Indexes({1, 2, 1, 2, 1})},
        {"RLE4: absolute run of 3 nibbles in 2 bytes, end of line, a delta and a run",
         Paletted(4, 2, 4, 2, {0, 3, 0x34, 0x50, 0, 0, 0, 2, 1, 0, 1, 0xF0, 0, 1}), 1, 4, 2,
         Indexes({0, 15, 0, 0, 3, 4, 5, 0})},
        {"RLE8: a literal cut short by the end of the data fails", Paletted(8, 1, 4, 1, {0, 4, 1, 2}), 0, 0, 0, {}},
        {"RLE8: a delta cut short fails", Paletted(8, 1, 4, 1, {0, 2, 1}), 0, 0, 0, {}},
        {"RLE8: a lone code byte fails", Paletted(8, 1, 4, 1, {1, 2, 0}), 0, 0, 0, {}},
    };
    RunDecodeCases(cases, sizeof cases / sizeof cases[0]);
}

// Takes the description by value, so the caller's base case stays unchanged. The member pointer
// fits the 32-bit unsigned fields only; height, bits and planes have other types and are changed
// on named copies instead.
Bmp WithField(Bmp b, uint32_t Bmp::*field, uint32_t value)
{
    b.*field = value;
    return b;
}

TEST(DecodeBmp, RefusesWhatWindowsRefusesAndShortFiles)
{
    Bmp one = With24(1, 1, {1, 2, 3, 0});
    Bmp rle = Paletted(8, 1, 2, 1, {2, 9, 0, 1});
    Bmp topDownRle = rle;
    topDownRle.height = -1;
    Bmp coreSixteen = With24(1, 1, {1, 2, 0, 0}, 12);
    coreSixteen.bits = 16;
    Bmp declaredLong = rle;
    // The data is 4 bytes long, so the declared size reaches one byte past the end of the file.
    declaredLong.sizeImage = 5;
    // One row takes 3 * 2147483647 = 6442450941 bytes, more than 32 bits can count, so a row size
    // computed in 32 bits would wrap to a smaller number.
    Bmp wide = With24(0x7FFFFFFF, 2, {1, 2, 3, 0});
    Bmp planes = one;
    planes.planes = 2;
    DecodeCase cases[] = {
        {"embedded JPEG", WithField(one, &Bmp::compression, 4), 0, 0, 0, {}},
        {"embedded PNG", WithField(one, &Bmp::compression, 5), 0, 0, 0, {}},
        {"RLE8 with 4 bits", WithField(Paletted(4, 1, 2, 1, {2, 9}), &Bmp::compression, 1), 0, 0, 0, {}},
        {"RLE4 with 8 bits", WithField(rle, &Bmp::compression, 2), 0, 0, 0, {}},
        {"bit fields with 24 bits", WithField(one, &Bmp::compression, 3), 0, 0, 0, {}},
        {"top-down run-length data", topDownRle, 0, 0, 0, {}},
        {"2 bits per pixel", Paletted(2, 0, 1, 1, {0, 0, 0, 0}), 0, 0, 0, {}},
        {"0 bits per pixel", Paletted(0, 0, 1, 1, {0, 0, 0, 0}), 0, 0, 0, {}},
        {"64 bits per pixel", Masked(64, 0, {}, std::vector<uint8_t>(8, 1)), 0, 0, 0, {}},
        {"16 bits in a core header", coreSixteen, 0, 0, 0, {}},
        {"64-byte OS/2 header", With24(1, 1, {1, 2, 3, 0}, 64), 0, 0, 0, {}},
        {"2 planes", planes, 0, 0, 0, {}},
        {"width 0", With24(0, 1, {1, 2, 3, 0}), 0, 0, 0, {}},
        {"negative width", With24(-1, 1, {1, 2, 3, 0}), 0, 0, 0, {}},
        {"height 0", With24(1, 0, {1, 2, 3, 0}), 0, 0, 0, {}},
        {"pixel data one byte short", With24(1, 2, {1, 2, 3, 0, 4, 5, 6}), 0, 0, 0, {}},
        {"bit fields missing from a short file", Masked(16, 3, {}, {}), 0, 0, 0, {}},
        {"run-length data shorter than its declared size", declaredLong, 0, 0, 0, {}},
        {"24-bit rows beyond 32 bits of memory", wide, 0, 0, 0, {}},
    };
    RunDecodeCases(cases, sizeof cases / sizeof cases[0]);

    std::vector<uint8_t> file = Build(one);
    BmpInfo info;
    Picture got;
    file[0] = 'X';
    EXPECT_EQ(Decode(file, &info, &got), 0);
    // Tries every proper prefix of a 14 + 40 + 4 = 58 byte file. Even at 57 bytes, where just the
    // row's padding byte is missing, the file must be refused.
    for (size_t size = 0; size < Build(one).size(); ++size)
        EXPECT_EQ(Decode(Truncated(Build(one), size), &info, &got), 0) << "truncated to " << size;
    Bmp palette = Paletted(8, 0, 1, 1, {});
    palette.coloursUsed = 256;  // 16 entries present, and no pixel offset to bound them
    std::vector<uint8_t> shortPalette = Build(palette);
    // The offset is 14 + 40 + 64 = 118, which fits in its low byte at position 10, so clearing
    // that byte makes the whole offset 0. The 256 declared entries need 1024 bytes, and only 64
    // follow the header.
    shortPalette[10] = 0;
    EXPECT_EQ(Decode(shortPalette, &info, &got), 0);
    std::vector<uint8_t> badOffset = Build(one);
    // Changes the offset from 54 to 255 in a file of 58 bytes.
    badOffset[10] = 0xFF;  // pixel data said to start past the end
    EXPECT_EQ(Decode(badOffset, &info, &got), 0);
}

}  // namespace
