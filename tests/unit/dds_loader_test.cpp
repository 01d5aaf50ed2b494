/*
 * Checks DDS loading on stored ImageMagick files and on files the tests assemble themselves. An
 * assembled file starts as a Dds struct, is altered by With where a case needs it, becomes bytes
 * in Build and reaches the loader through LoadBytes and a temporary file. Uncompressed pixels are
 * compared with literal colours or with the encoded picture, DXT pixels with RefDxtTexel, which is
 * asked for one texel at a time from the raw blocks. A good file must return 1 and fill a record
 * that the test then releases; a bad one must return 0 and leave the record empty.
 */
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image/dds_loader.h"
#include "image/load_image_file.h"
#include "tests/unit/dxt_reference.h"
#include "tests/unit/loader_test_support.h"

namespace {

using loader_test::Bytes;
using loader_test::ReadFixture;

std::string Fixture(const char* name) { return loader_test::DataPath(std::string("dds/") + name); }

// The raw RGB pixels of a binary PPM written by ImageMagick (no comments).
Bytes ReadPpmPixels(const std::string& path, int* width, int* height)
{
    loader_test::Picture picture = loader_test::ReadPpm(path);
    *width = picture.width;
    *height = picture.height;
    return picture.rgb;
}

// The record every loader leaves, and every texel opaque.
void ExpectLoadedRecord(const ImageRecord& r, int width, int height)
{
    // Comes first so that the loop below never reads through null. A fatal assertion leaves only
    // this helper, not the test that called it.
    ASSERT_NE(r.pixels, nullptr);
    loader_test::ExpectLoadedRecord(r, width, height);
    // The file's own alpha must not come through: a 32-bit case further down stores alpha 0 and
    // still has to load as 255.
    for (int i = 0; i < width * height; ++i) ASSERT_EQ(r.pixels[i * 4 + 3], 255) << "texel " << i;
}

// One stored file and what to hold it against. blockBytes is the size of one 4x4 block, 8 for DXT1
// and 16 for DXT3 and DXT5.
struct FileCase {
    const char* file;
    const char* picture;  // the picture ImageMagick encoded
    uint32_t blockBytes;  // 0: uncompressed, compared with the picture exactly
};

TEST(DdsLoader, LoadsImageMagickFilesUncompressedAndDxt)
{
    // The mipmapped files share the picture of their plain counterparts, so a load has to give the
    // top level alone, at the picture's size.
    const FileCase cases[] = {
        {"rgb24.dds", "source.ppm", 0},     {"rgb24-mips.dds", "source.ppm", 0}, {"rgba32.dds", "source.ppm", 0},
        {"rgb24-10x6.dds", "crop.ppm", 0},  {"dxt1.dds", "source.ppm", 8},      {"dxt1-mips.dds", "source.ppm", 8},
        {"dxt1-10x6.dds", "crop.ppm", 8},   {"dxt3.dds", "source.ppm", 16},     {"dxt3-mips.dds", "source.ppm", 16},
        {"dxt5.dds", "source.ppm", 16},     {"dxt5-mips.dds", "source.ppm", 16}, {"dxt5-10x6.dds", "crop.ppm", 16},
    };
    for (const FileCase& t : cases) {
        SCOPED_TRACE(t.file);
        int width = 0, height = 0;
        Bytes picture = ReadPpmPixels(Fixture(t.picture), &width, &height);
        // The loops below index the picture by width and height, so a short read has to stop the
        // test here.
        ASSERT_EQ(picture.size(), (size_t)width * height * 3);
        Bytes file = ReadFixture(Fixture(t.file));
        ImageRecord r = {};
        DdsLoader loader;
        ASSERT_EQ(loader.Load(Fixture(t.file).c_str(), &r), 1);
        EXPECT_EQ(loader.data, nullptr) << "file bytes outlived the load";
        ExpectLoadedRecord(r, width, height);
        long error = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char* got = r.pixels + (y * width + x) * 4;
                const unsigned char* source = &picture[(y * width + x) * 3];
                if (t.blockBytes == 0) {
                    // Three bytes are compared because the PPM has no alpha; the fourth was
                    // checked with the record.
                    ASSERT_EQ(memcmp(got, source, 3), 0) << x << "," << y;
                    continue;
                }
                // Block data starts at byte 128, after the 4-byte magic and the 124-byte header.
                // The top level comes first, so the same offset serves the files with mipmaps.
                RefRgb want = RefDxtTexel(&file[128], width, t.blockBytes, x, y);
                ASSERT_TRUE((RefRgb{got[0], got[1], got[2]}) == want) << x << "," << y;
                for (int c = 0; c < 3; ++c) error += std::abs(got[c] - source[c]);
            }
        }
        // The reference shares the decoder's reading of the blocks; closeness to
        // the encoded picture shows that reading is the encoder's.
        if (t.blockBytes) {
            // The division truncates, so the total must stay below 12 per channel: the 16x16
            // picture has 768 channels, where a total of 9215 gives 11 and passes, and 9216 gives
            // 12 and fails.
            EXPECT_LT(error / (width * height * 3), 12) << "mean error per channel";
        }
        ReleaseImage(&r);
    }
}

// ImageMagick widens endpoints by bit replication where this decoder shifts
// (kept for the bytes DDS faces have always given), so its decoding is met
// within what the shift drops; the blocks' own reading is met exactly.
TEST(DdsLoader, LoadsImageMagickImagesSmallerThanABlock)
{
    const char* const files[] = {"dxt1-1x1", "dxt1-2x2", "dxt1-3x3", "dxt5-1x1", "dxt5-2x2", "dxt5-3x3"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        std::string dds = Fixture((std::string(name) + ".dds").c_str());
        int width = 0, height = 0;
        Bytes decoded = ReadPpmPixels(Fixture((std::string(name) + "-im.ppm").c_str()), &width, &height);
        Bytes file = ReadFixture(dds);
        ImageRecord r = {};
        ASSERT_EQ(LoadImageFile(dds.c_str(), &r, nullptr), 1);
        ExpectLoadedRecord(r, width, height);
        // The fourth character is the digit of the format: "dxt1-1x1" gives 8 bytes per block,
        // "dxt5-1x1" gives 16.
        uint32_t blockBytes = name[3] == '1' ? 8 : 16;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* got = r.pixels + (y * width + x) * 4;
                RefRgb want = RefDxtTexel(&file[128], width, blockBytes, x, y);
                ASSERT_TRUE((RefRgb{got[0], got[1], got[2]}) == want) << x << "," << y;
                // A 5-bit 31 becomes 248 by shifting and 255 by replication, a gap of 7; a 6-bit
                // 63 becomes 252 against 255, a gap of 3. The bound of 8 covers both.
                for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(got[c] - decoded[(y * width + x) * 3 + c]), 8);
            }
        ReleaseImage(&r);
    }
}

TEST(DdsLoader, LoadsDxtWithoutTheLinearSizeFlagAsWithIt)
{
    ImageRecord with = {}, without = {};
    ASSERT_EQ(LoadImageFile(Fixture("dxt1.dds").c_str(), &with, nullptr), 1);
    ASSERT_EQ(LoadImageFile(Fixture("dxt1-no-linear-size.dds").c_str(), &without, nullptr), 1);
    // Equal sizes are required first, because the comparison below reads with.byteSize bytes from
    // both records.
    ASSERT_EQ(without.byteSize, with.byteSize);
    EXPECT_EQ(memcmp(without.pixels, with.pixels, with.byteSize), 0);
    ReleaseImage(&with);
    ReleaseImage(&without);
}

TEST(DdsLoader, IsReachedThroughLoadImageFile)
{
    ImageRecord r = {};
    ASSERT_EQ(LoadImageFile(Fixture("dxt1.dds").c_str(), &r, nullptr), 1);
    ExpectLoadedRecord(r, 16, 16);
    ReleaseImage(&r);
}

// A DDS file built field by field: the header and then the data.
struct Dds {
    // Build copies exactly four bytes from here, so a replacement needs at least four, counting
    // any zero byte.
    const char* magic = "DDS ";
    // The default flags leave kLinear out, so pitch means bytes per row until a test sets that
    // flag. A fourCC of 0 goes with uncompressed pixels, described by bitCount and the masks.
    uint32_t flags = 0x1007, height = 1, width = 1, pitch = 0, fourCC = 0, bitCount = 0;
    uint32_t r = 0, g = 0, b = 0, a = 0;
    Bytes data;
    size_t cut = 0;  // bytes removed from the end of the file
};

// With this flag the header's pitch field holds the size of the whole image data instead of that
// of one row.
const uint32_t kLinear = 0x80000;
// Stored low byte first, 0x31545844 becomes the bytes 44 58 54 31, which read DXT1 in the file.
const uint32_t kDxt1 = 0x31545844, kDxt2 = 0x32545844, kDxt3 = 0x33545844, kDxt4 = 0x34545844, kDxt5 = 0x35545844;

// Lays the fields out at their fixed DDS offsets over a zeroed 128-byte header. Whatever is not
// put stays 0, including the mipmap count at 28 and the pixel format flags at 80, so these files
// load only as long as the loader does not insist on those fields.
Bytes Build(const Dds& d)
{
    Bytes f(128 + d.data.size(), 0);
    auto put = [&](size_t at, uint32_t v) {
        // Low byte first, whatever the host's byte order: 124 becomes 7C 00 00 00.
        for (int i = 0; i < 4; ++i) f[at + i] = (unsigned char)(v >> (8 * i));
    };
    memcpy(f.data(), d.magic, 4);
    // The header's own size, which does not count the magic before it.
    put(4, 124);
    put(8, d.flags);
    put(12, d.height);
    put(16, d.width);
    put(20, d.pitch);
    // The size of the pixel format block, which starts here and runs through the masks to the end
    // of the alpha mask at 107.
    put(76, 32);
    put(84, d.fourCC);
    put(88, d.bitCount);
    put(92, d.r);
    put(96, d.g);
    put(100, d.b);
    put(104, d.a);
    // Without data the vector ends at byte 128, so there is no element there to take the address
    // of.
    if (!d.data.empty()) memcpy(&f[128], d.data.data(), d.data.size());
    // Cutting comes last so that it can reach into the header: no data and a cut of 1 leave 127
    // bytes. The cut must not exceed the file's size, or the subtraction wraps.
    f.resize(f.size() - d.cut);
    return f;
}

// Writes the bytes to disk because the loader takes a path, and removes the file before returning.
// After a successful load the caller has to release r.
int LoadBytes(const Bytes& file, ImageRecord* r)
{
    // ctest runs each test as its own process, several at once.
    std::string path = testing::TempDir() + "dds_loader_test_" + std::to_string(getpid()) + ".dds";
    FILE* f = fopen(path.c_str(), "wb");
    // Differs from both 1 and 0, so a file that cannot be created fails the tests that expect
    // success and those that expect failure.
    if (!f) return -1;
    fwrite(file.data(), 1, file.size(), f);
    // Closing flushes the buffered bytes; until then the loader, which opens the file by name,
    // could find it short.
    fclose(f);
    DdsLoader loader;
    int result = loader.Load(path.c_str(), r);
    remove(path.c_str());
    return result;
}

// Uncompressed layouts by mask bit counts, 2 bytes per pixel unless noted.
Dds Uncompressed(uint32_t width, uint32_t height, uint32_t bitCount, uint32_t a, uint32_t r, uint32_t g, uint32_t b,
                 Bytes data)
{
    Dds d;
    d.width = width;
    d.height = height;
    d.bitCount = bitCount;
    // Bytes in one packed row: 2 pixels of 24 bits are 48 bits, so 6 bytes. Tests that need
    // another pitch overwrite this afterwards.
    d.pitch = bitCount * width / 8;
    d.a = a;
    d.r = r;
    d.g = g;
    d.b = b;
    d.data = std::move(data);
    return d;
}

// The width follows from the data, at two bytes per pixel in a single row: ten bytes make a 5x1
// image.
Dds Rgb565(Bytes data) { return Uncompressed((uint32_t)data.size() / 2, 1, 16, 0, 0xF800, 0x07E0, 0x001F, data); }
Dds Argb1555(Bytes data) { return Uncompressed((uint32_t)data.size() / 2, 1, 16, 0x8000, 0x7C00, 0x03E0, 0x1F, data); }
Dds Argb4444(Bytes data) { return Uncompressed((uint32_t)data.size() / 2, 1, 16, 0xF000, 0x0F00, 0x00F0, 0x0F, data); }

struct PixelCase {
    const char* why;
    Dds file;
    Bytes rgb;  // expected R, G, B of every pixel, top row first
};

TEST(DdsLoader, DecodesEachUncompressedLayoutWithTruncatingExpansion)
{
    // The bytes lie in the file as blue, green, red and filler, so 1, 2, 3, 99 must come out as 3,
    // 2, 1.
    Dds xrgb = Uncompressed(2, 1, 32, 0, 0xFF0000, 0xFF00, 0xFF, {1, 2, 3, 99, 4, 5, 6, 99});
    Dds argb = Uncompressed(2, 1, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, {1, 2, 3, 0, 4, 5, 6, 0});
    Dds bgr = Uncompressed(2, 1, 24, 0, 0xFF0000, 0xFF00, 0xFF, {1, 2, 3, 4, 5, 6});
    // Only the number of mask bits counts: these masks sit in odd places.
    Dds oddMasks = Uncompressed(1, 1, 16, 0, 0x1F, 0x7E0, 0xF800, {0x00, 0x80});
    // 5-bit fields 1, 15, 16, 30, 31 in turn in blue, green and red.
    Dds fives = Argb1555({0x01, 0x00, 0xEF, 0x01, 0x00, 0x40, 0x1E, 0x78, 0xFF, 0x7F});
    // Each field is scaled by 255 over its largest value and truncated: a 5-bit 16 gives 16 * 255
    // / 31 = 131, a 6-bit 32 gives 32 * 255 / 63 = 129 and a 4-bit 8 gives 8 * 255 / 15 = 136.
    // Full fields reach 255, unlike DXT endpoints, where a 5-bit 31 becomes 248.
    const PixelCase cases[] = {
        {"32 bits with no alpha mask: 4-byte pixels", xrgb, {3, 2, 1, 6, 5, 4}},
        {"32 bits with alpha: the alpha byte is dropped", argb, {3, 2, 1, 6, 5, 4}},
        {"24 bits", bgr, {3, 2, 1, 6, 5, 4}},
        {"5-6-5 all bits set", Rgb565({0xFF, 0xFF}), {255, 255, 255}},
        {"5-6-5 fields 16, 32, 16", Rgb565({0x10, 0x84}), {131, 129, 131}},
        {"5-6-5 green 1, 31, 32, 62, 63",
         Rgb565({0x20, 0x00, 0xE0, 0x03, 0x00, 0x04, 0xC0, 0x07, 0xE0, 0x07}),
         {0, 4, 0, 0, 125, 0, 0, 129, 0, 0, 250, 0, 0, 255, 0}},
        {"1-5-5-5 fields", fives, {0, 0, 8, 0, 123, 123, 131, 0, 0, 246, 0, 246, 255, 255, 255}},
        {"4-4-4-4 fields 15, 8, 4", Argb4444({0x84, 0x0F}), {255, 136, 68}},
        {"mask positions are not examined", oddMasks, {131, 0, 0}},
    };
    for (const PixelCase& t : cases) {
        ImageRecord r = {};
        ASSERT_EQ(LoadBytes(Build(t.file), &r), 1) << t.why;
        ExpectLoadedRecord(r, t.file.width, t.file.height);
        for (size_t i = 0; i < t.rgb.size() / 3; ++i)
            EXPECT_EQ(Bytes(r.pixels + i * 4, r.pixels + i * 4 + 3), Bytes(&t.rgb[i * 3], &t.rgb[i * 3 + 3]))
                << t.why << ": pixel " << i;
        ReleaseImage(&r);
    }
}

TEST(DdsLoader, ReadsPaddedPitchRowsAndShortLinearData)
{
    // Rows of 6 bytes lie back to back; a pitch of 8 must not shift row 1.
    Dds padded = Uncompressed(2, 2, 24, 0, 0xFF0000, 0xFF00, 0xFF, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Pitch times height is now 16 while the data is 12 bytes, so the loader must also accept a
    // file that lacks the padding.
    padded.pitch = 8;
    // Linear size of one row: the second row is never reached and stays black.
    Dds shortData = Uncompressed(2, 2, 24, 0, 0xFF0000, 0xFF00, 0xFF, {1, 2, 3, 4, 5, 6});
    shortData.flags |= kLinear;
    // Declares 6 of the 12 bytes the picture needs. Too small a linear size is accepted for
    // uncompressed pixels, while one past the end of the file is refused in the failure test
    // below.
    shortData.pitch = 6;
    const PixelCase cases[] = {
        {"pitch larger than the row", padded, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
        {"short linear data", shortData, {3, 2, 1, 6, 5, 4, 0, 0, 0, 0, 0, 0}},
    };
    for (const PixelCase& t : cases) {
        ImageRecord r = {};
        ASSERT_EQ(LoadBytes(Build(t.file), &r), 1) << t.why;
        ExpectLoadedRecord(r, 2, 2);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(Bytes(r.pixels + i * 4, r.pixels + i * 4 + 3), Bytes(&t.rgb[i * 3], &t.rgb[i * 3 + 3]))
                << t.why << ": pixel " << i;
        ReleaseImage(&r);
    }
}

// Takes its Dds by value, so one base serves many cases and stays unchanged. The change is a plain
// function pointer, so the lambdas passed here cannot capture anything.
Dds With(Dds d, void (*change)(Dds&))
{
    change(d);
    return d;
}

Dds Dxt(uint32_t fourCC, uint32_t width, uint32_t height, uint32_t dataBytes)
{
    Dds d;
    d.flags |= kLinear;
    d.fourCC = fourCC;
    d.width = width;
    d.height = height;
    // The declared linear size equals the real amount of data, which the caller works out: 9x7 in
    // DXT5 needs 3 * 2 blocks of 16 bytes, 96 in all.
    d.pitch = dataBytes;
    d.data.resize(dataBytes);
    // The bytes run 11, 48, 85 and so on; as 37 is odd, none repeats within 256 bytes, so blocks
    // read from the wrong place differ from the right ones.
    for (size_t i = 0; i < d.data.size(); ++i) d.data[i] = (unsigned char)(i * 37 + 11);
    return d;
}

TEST(DdsLoader, DecodesDxtImagesWhoseSidesAreNotMultiplesOfFour)
{
    struct Case {
        Dds file;
        uint32_t blockBytes;
    };
    // Without the linear-size flag the pitch field and bit count say nothing
    // about block data, whatever they hold.
    Dds pitched = Dxt(kDxt1, 8, 4, 16);
    pitched.flags &= ~kLinear;
    pitched.bitCount = 4;
    pitched.pitch = 4;
    // Pitch times height would be 64 here while the blocks take 32, so sizing the data by the
    // pitch would refuse a good file.
    Dds widerPitch = With(Dxt(kDxt1, 8, 8, 32), [](Dds& d) { d.flags &= ~kLinear, d.bitCount = 4, d.pitch = 8; });
    // A pitch of 0 is an error for uncompressed pixels but has to be ignored for blocks.
    Dds bare = With(Dxt(kDxt1, 8, 8, 32), [](Dds& d) { d.flags &= ~kLinear, d.pitch = 0; });
    const Case cases[] = {
        {Dxt(kDxt1, 5, 5, 32), 8},  {Dxt(kDxt1, 7, 4, 16), 8},  {Dxt(kDxt3, 4, 6, 32), 16},
        {Dxt(kDxt5, 9, 7, 96), 16}, {Dxt(kDxt5, 8, 8, 64), 16}, {pitched, 8},
        {widerPitch, 8},            {bare, 8},                  {Dxt(kDxt1, 1, 1, 8), 8},
        {Dxt(kDxt1, 2, 3, 8), 8},   {Dxt(kDxt5, 3, 5, 32), 16}, {Dxt(kDxt3, 6, 1, 32), 16},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.file.width << "x" << t.file.height);
        ImageRecord r = {};
        ASSERT_EQ(LoadBytes(Build(t.file), &r), 1);
        ExpectLoadedRecord(r, t.file.width, t.file.height);
        for (uint32_t y = 0; y < t.file.height; ++y)
            for (uint32_t x = 0; x < t.file.width; ++x) {
                const unsigned char* got = r.pixels + (y * t.file.width + x) * 4;
                // The reference reads the generated blocks directly, so no header offset is added.
                RefRgb want = RefDxtTexel(t.file.data.data(), t.file.width, t.blockBytes, x, y);
                ASSERT_TRUE((RefRgb{got[0], got[1], got[2]}) == want) << x << "," << y;
            }
        ReleaseImage(&r);
    }
}

struct FailCase {
    const char* why;
    Dds file;
};

TEST(DdsLoader, FailsWithZeroAndNoPixelsForBadFiles)
{
    // Each case below spoils one of two consistent bases, 2x2 pixels in 12 bytes or 2 * 2 DXT1
    // blocks in 32 bytes, so that the change it names is what makes the load fail.
    Dds rgb = Uncompressed(2, 2, 24, 0, 0xFF0000, 0xFF00, 0xFF, Bytes(12, 7));
    Dds dxt = Dxt(kDxt1, 8, 8, 32);
    // The large sizes are chosen around 32-bit limits. 32768 * 32768 * 4 is 2^32 and would wrap to
    // 0, and 3 * 0x80000000 would wrap to 0x80000000. 32767 * 32767 * 4 still fits, so that image
    // has to be refused for its blocks, 8192 * 8192 of 8 bytes each, which the file does not hold.
    const FailCase cases[] = {
        {"magic is not DDS", With(rgb, [](Dds& d) { d.magic = "DDSX"; })},
        {"magic without its space", With(rgb, [](Dds& d) { d.magic = "DDS\0"; })},
        {"header one byte short", With(rgb, [](Dds& d) { d.data.clear(), d.cut = 1; })},
        {"fourCC DXT2", With(dxt, [](Dds& d) { d.fourCC = kDxt2; })},
        {"fourCC DXT4", With(dxt, [](Dds& d) { d.fourCC = kDxt4; })},
        {"width 0", With(rgb, [](Dds& d) { d.width = 0; })},
        {"height 0", With(rgb, [](Dds& d) { d.height = 0; })},
        {"pixel bytes beyond 32 bits", With(rgb, [](Dds& d) { d.width = d.height = 32768, d.pitch = 98304; })},
        {"pitch times height beyond 32 bits", With(rgb, [](Dds& d) { d.height = 3, d.pitch = 0x80000000; })},
        {"row longer than the pitch", With(rgb, [](Dds& d) { d.pitch = 5; })},
        {"pitch 0", With(rgb, [](Dds& d) { d.pitch = 0; })},
        {"bit count 0", With(rgb, [](Dds& d) { d.bitCount = 0; })},
        {"rows the file does not hold", With(rgb, [](Dds& d) { d.cut = 1; })},
        {"linear size 0", With(rgb, [](Dds& d) { d.flags |= kLinear, d.pitch = 0; })},
        {"linear size beyond the file", With(rgb, [](Dds& d) { d.flags |= kLinear, d.pitch = 13; })},
        {"masks outside the table", With(rgb, [](Dds& d) { d.a = 0xFF, d.b = 0; })},
        {"8-8-8-8 masks in 24-bit pixels", With(rgb, [](Dds& d) { d.a = 0xFF000000; })},
        {"8-8-8 masks in 16-bit pixels", With(rgb, [](Dds& d) { d.bitCount = 16, d.pitch = 4; })},
        {"DXT1 linear size short of the blocks", With(dxt, [](Dds& d) { d.pitch = 31; })},
        {"DXT1 5x5 with one block row of data", With(dxt, [](Dds& d) { d.width = d.height = 5, d.pitch = 16; })},
        {"DXT5 8x8 with DXT1-sized data", With(dxt, [](Dds& d) { d.fourCC = kDxt5; })},
        {"DXT1 data cut short", With(dxt, [](Dds& d) { d.cut = 1; })},
        {"DXT1 without linear size, data cut short", With(dxt, [](Dds& d) { d.flags &= ~kLinear, d.cut = 1; })},
        {"DXT1 2x2 without its block", With(dxt, [](Dds& d) { d.width = d.height = 2, d.data.clear(), d.pitch = 8; })},
        {"huge DXT1 in a tiny file", With(dxt, [](Dds& d) { d.width = d.height = 32767; })},
        {"huge DXT5 claiming 2 GB of data",
         With(dxt, [](Dds& d) { d.fourCC = kDxt5, d.width = d.height = 23000, d.pitch = 0x80000000; })},
    };
    for (const FailCase& t : cases) {
        ImageRecord r = {};
        r.width = 5;  // the loader starts from an empty record
        EXPECT_EQ(LoadBytes(Build(t.file), &r), 0) << t.why;
        // No release follows in this loop, since a failed load must leave no pixels behind.
        EXPECT_EQ(r.pixels, nullptr) << t.why;
        EXPECT_EQ(r.width, 0) << t.why;
        EXPECT_EQ(r.byteSize, 0u) << t.why;
    }
}

TEST(DdsLoader, FailsForMissingFileAndNullPath)
{
    ImageRecord r = {};
    // One loader takes both calls, so the second load also runs on an object whose first load
    // failed.
    DdsLoader loader;
    EXPECT_EQ(loader.Load(nullptr, &r), 0);
    EXPECT_EQ(loader.Load(Fixture("no-such-file.dds").c_str(), &r), 0);
    EXPECT_EQ(r.pixels, nullptr);
}

}  // namespace
