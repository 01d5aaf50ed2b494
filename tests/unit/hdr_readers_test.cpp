// The Radiance and OpenEXR readers against fixtures written by other tools
// (ImageMagick, OpenEXR's exrmaketiled, the fixture scripts' own small
// writers of the formats' plain forms): every orientation, compression and
// channel set decodes to the source picture within the format's precision;
// damaged, unsupported and oversized files fail with their cause, before any
// picture-sized allocation. (Every cut of every fixture is the truncation
// sweep's, through the format table.)
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/exr_reader.h"
#include "image/float_budget.h"
#include "image/radiance_reader.h"
#include "tests/unit/float_picture.h"
#include "tests/unit/loader_test_support.h"

namespace {

using float_picture::Picture;
using loader_test::Bytes;
using loader_test::DataPath;
using loader_test::ReadFixture;
using loader_test::operator+;

struct Case {
    const char* file;
    const char* source;
    double tolerance;  // relative
    bool perChannel;   // false: relative to the pixel's brightest channel (RGBE)
    bool greenAsGrey;  // a luminance file holding the source's green channel
};

// RGBE keeps 8 bits of mantissa (cut, not rounded: up to 1/128 below);
// half floats 11 bits (rounded). The lossy OpenEXR compressions are held to
// what they promise: PXR24 keeps 24-bit floats (exact for halves); B44 keeps
// each 4 x 4 block's range, which on a picture whose neighbours differ by
// up to four decades costs up to a fifth of a value; DWAA a few percent.
const Case cases[] = {
    {"hdr/rle.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-top-down.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-bottom-up.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-right-left.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-bottom-up-right-left.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-columns.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-columns-bottom-up.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-columns-right-left.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-columns-right-left-bottom-up.hdr", "hdr/source.pfm", 0.01, false, false},
    {"hdr/flat-narrow.hdr", "hdr/source-narrow.pfm", 0.01, false, false},
    {"exr/rgb-half.exr", "hdr/source.pfm", 0.001, true, false},
    {"exr/rgba-half.exr", "hdr/source.pfm", 0.001, true, false},
    {"exr/y-half.exr", "hdr/source.pfm", 0.001, true, true},
    {"exr/rgb-float.exr", "hdr/source.pfm", 0, true, false},
    {"exr/rgb-float-offset.exr", "hdr/source.pfm", 0, true, false},
    {"exr/tiled-half-none.exr", "hdr/source.pfm", 0.001, true, false},
    {"exr/tiled-half-rle.exr", "hdr/source.pfm", 0.001, true, false},
    {"exr/tiled-half-zip.exr", "hdr/source.pfm", 0.001, true, false},
    {"exr/tiled-half-piz.exr", "hdr/source.pfm", 0.001, true, false},
    {"exr/tiled-half-pxr24.exr", "hdr/source.pfm", 0.001, true, false},
    {"exr/tiled-half-mipmap.exr", "hdr/source.pfm", 0.001, true, false},
    {"exr/tiled-float-zip.exr", "hdr/source.pfm", 0, true, false},
    {"exr/tiled-float-piz.exr", "hdr/source.pfm", 0, true, false},
    {"exr/tiled-half-b44.exr", "hdr/source.pfm", 0.25, true, false},
    {"exr/tiled-half-dwaa.exr", "hdr/source.pfm", 0.05, true, false},
};

TEST(HdrReaders, FixturesDecodeToTheirSource)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (strstr(c.file, ".exr") && !float_picture::HaveOpenExr()) continue;
        Picture source = float_picture::ReadPfm(DataPath(c.source));
        ASSERT_FALSE(source.rgb.empty());
        if (c.greenAsGrey)
            for (size_t i = 0; i < source.rgb.size(); i += 3) source.rgb[i] = source.rgb[i + 2] = source.rgb[i + 1];
        Failure failure = {};
        Picture decoded = float_picture::Load(DataPath(c.file), &failure);
        ASSERT_FALSE(decoded.rgb.empty()) << FailureText(failure).text;
        double error = float_picture::WorstRelativeError(source, decoded, c.perChannel);
        EXPECT_GE(error, 0) << "decoded as " << decoded.width << " x " << decoded.height;
        EXPECT_LE(error, c.tolerance);
    }
    EXPECT_EQ(FloatBytesHeld(), 0u);
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A Radiance header with a resolution line, and scanline bytes after it.
Bytes Radiance(const std::string& resolution, const Bytes& scanlines, const std::string& format = "32-bit_rle_rgbe")
{
    return FromText("#?RADIANCE\nFORMAT=" + format + "\n\n" + resolution + "\n") + scanlines;
}

// One run-length coded scanline of width pixels, all channels one run of v.
Bytes CodedScanline(int width, uint8_t v)
{
    Bytes line = {2, 2, (uint8_t)(width >> 8), (uint8_t)width};
    for (int channel = 0; channel < 4; ++channel)
        for (int left = width; left > 0; left -= 127) {
            line.push_back((uint8_t)(128 + std::min(left, 127)));
            line.push_back(v);
        }
    return line;
}

Failure DecodeRadianceBytes(const Bytes& bytes, FloatImage* image)
{
    Failure failure = {};
    int ok = DecodeRadiance(bytes.data(), bytes.size(), image, &failure);
    EXPECT_EQ(ok == 1, image->pixels != nullptr);
    return failure;
}

TEST(HdrReaders, RadianceFilesThatCannotBeReadSayWhy)
{
    Bytes line = CodedScanline(16, 0x80);
    Bytes zeroRun = {2, 2, 0, 16, 0};  // a zero-length literal: stb_image would loop on it for ever
    Bytes flatAfterCoded = line + Bytes(64, 0x10);
    struct BadCase {
        const char* what;
        Bytes bytes;
        FailureCode code;
    } bad[] = {
        {"no magic", FromText("RADIANCE\n\n-Y 1 +X 1\n") + Bytes(4, 1), FailureDamaged},
        {"XYZE", Radiance("-Y 1 +X 1", Bytes(4, 1), "32-bit_rle_xyze"), FailureUnsupported},
        {"no blank line", FromText("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n-Y 1 +X 1\n"), FailureDamaged},
        {"the same axis twice", Radiance("-Y 1 +Y 1", Bytes(4, 1)), FailureDamaged},
        {"no size", Radiance("-Y +X 1", Bytes(4, 1)), FailureDamaged},
        {"zero rows", Radiance("-Y 0 +X 5", Bytes()), FailureNoPixels},
        {"too large", Radiance("-Y 60000 +X 60000", Bytes(16, 1)), FailureTooLarge},
        {"sides past the limit", Radiance("-Y 900000 +X 1", Bytes(16, 1)), FailureTooLarge},
        {"flat, cut short", Radiance("-Y 2 +X 5", Bytes(39, 1)), FailureDamaged},
        {"coded, cut short", Radiance("-Y 2 +X 16", line + Bytes(line.begin(), line.end() - 1)), FailureDamaged},
        {"a zero-length literal", Radiance("-Y 1 +X 16", zeroRun + Bytes(200, 1)), FailureDamaged},
        {"a run past the scanline", Radiance("-Y 1 +X 16", Bytes{2, 2, 0, 16, 128 + 17, 1} + Bytes(200, 1)),
         FailureDamaged},
        {"a scanline of the wrong length", Radiance("-Y 1 +X 16", CodedScanline(17, 1)), FailureDamaged},
        {"flat after coded", Radiance("-Y 2 +X 16", flatAfterCoded), FailureUnsupported},
    };
    for (const BadCase& c : bad) {
        SCOPED_TRACE(c.what);
        FloatImage image = {};
        Failure failure = DecodeRadianceBytes(c.bytes, &image);
        EXPECT_EQ(failure.code, c.code) << FailureText(failure).text;
        ReleaseFloatImage(&image);
    }
    // The same coded scanlines whole decode to their value: 0x80 at exponent 0x80 is 0.5.
    FloatImage image = {};
    Failure failure = DecodeRadianceBytes(Radiance("-Y 2 +X 16", line + line), &image);
    ASSERT_NE(image.pixels, nullptr) << FailureText(failure).text;
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 2);
    EXPECT_FLOAT_EQ(image.pixels[0], 0.5f);
    EXPECT_FLOAT_EQ(image.pixels[3 * 32 - 1], 0.5f);
    ReleaseFloatImage(&image);
    EXPECT_EQ(FloatBytesHeld(), 0u);
}

// The data window's corner in a fixture written by the fixture script.
void SetDataWindow(Bytes* exr, int32_t maxX, int32_t maxY)
{
    std::string text = Text(*exr);
    size_t at = text.find(std::string("dataWindow\0box2i\0", 17));
    ASSERT_NE(at, std::string::npos);
    at += 17 + 4 + 8;  // the size field, then min x and min y
    memcpy(&(*exr)[at], &maxX, 4);
    memcpy(&(*exr)[at + 4], &maxY, 4);
}

TEST(HdrReaders, ExrFilesThatCannotBeReadSayWhy)
{
    if (!float_picture::HaveOpenExr()) GTEST_SKIP() << "this build has no OpenEXR";
    Bytes rgb = ReadFixture(DataPath("exr/rgb-half.exr"));
    ASSERT_FALSE(rgb.empty());
    Bytes noColour = rgb;
    std::string text = Text(noColour);
    // The channel names of the fixture's list, renamed to ones that are no colour.
    for (const char* name : {"B", "G", "R"}) {
        size_t at = text.find(std::string(name) + std::string("\0\1\0\0\0", 5));
        ASSERT_NE(at, std::string::npos) << name;
        noColour[at] = 'Z' - (uint8_t)(name[0] - 'B');
    }
    // An attribute whose size runs past the file (the library would allocate
    // it whole before reading), and tiles so small that their table of
    // offsets could not fit in the file.
    Bytes longAttribute = rgb;
    size_t order = Text(rgb).find(std::string("lineOrder\0lineOrder\0", 20));
    ASSERT_NE(order, std::string::npos);
    const uint32_t claimed = 0x7fffffff;
    memcpy(&longAttribute[order + 20], &claimed, 4);
    Bytes tinyTiles = ReadFixture(DataPath("exr/tiled-half-none.exr"));
    size_t tiles = Text(tinyTiles).find(std::string("tiles\0tiledesc\0", 15));
    ASSERT_NE(tiles, std::string::npos);
    const uint32_t one[2] = {1, 1};
    memcpy(&tinyTiles[tiles + 15 + 4], one, 8);
    SetDataWindow(&tinyTiles, 15999, 15999);
    // Uncompressed lines wider than the chunks that hold them: OpenEXR read
    // past the file's bytes when it was handed them in place.
    Bytes longLines = ReadFixture(DataPath("exr/y-half.exr"));
    SetDataWindow(&longLines, 4096, 12);
    Bytes huge = rgb, wide = rgb;
    SetDataWindow(&huge, 40000, 40000);  // within OpenEXR's side limit, past the pixel limit
    SetDataWindow(&wide, 100000, 12);    // past the side limit
    struct BadCase {
        const char* what;
        Bytes bytes;
        FailureCode code;
    } bad[] = {
        {"no file", Bytes(), FailureDamaged},
        {"not OpenEXR", FromText("#?RADIANCE\n"), FailureDamaged},
        {"no colour channel", noColour, FailureUnsupported},
        {"too many pixels", huge, FailureTooLarge},
        {"too wide", wide, FailureTooLarge},
        {"an attribute past the end", longAttribute, FailureDamaged},
        {"more tiles than the file holds", tinyTiles, FailureDamaged},
        {"lines longer than their chunks", longLines, FailureDamaged},
        {"cut in the pixels", loader_test::Truncated(rgb, rgb.size() - 100), FailureDamaged},
    };
    for (const BadCase& c : bad) {
        SCOPED_TRACE(c.what);
        FloatImage image = {};
        Failure failure = {};
        EXPECT_EQ(DecodeExr(c.bytes.data(), c.bytes.size(), &image, &failure), 0);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(failure.code, c.code) << FailureText(failure).text;
    }
    EXPECT_EQ(FloatBytesHeld(), 0u);
}

#if !defined(_WIN32)
// A 16-bit PNG keeps all 16 bits in linear light: samples that no 8-bit
// value gives (1000, 30000, 65000 of 65535), written by ImageMagick from a
// 16-bit PPM, come back as their sRGB decoding, not as their 8-bit rounding.
TEST(HdrReaders, SixteenBitPngKeepsItsBits)
{
    if (system("test -x /usr/bin/convert") != 0) GTEST_SKIP() << "needs ImageMagick (Debian imagemagick)";
    loader_test::TempFile ppm("wide.ppm"), png("wide.png");
    const uint16_t samples[6] = {1000, 30000, 65000, 7, 40000, 65535};
    Bytes bytes = FromText("P6\n2 1\n65535\n");
    for (uint16_t v : samples) bytes.insert(bytes.end(), {(uint8_t)(v >> 8), (uint8_t)v});
    ppm.Write(bytes);
    ASSERT_EQ(system(("/usr/bin/convert " + ppm.path + " -depth 16 -define png:bit-depth=16 " + png.path).c_str()), 0);
    FloatImage image = {};
    Failure failure = {};
    ASSERT_EQ(LoadFloatImageFile(png.path.c_str(), &image, &failure), 1) << FailureText(failure).text;
    ASSERT_EQ(image.width, 2);
    for (int i = 0; i < 6; ++i) {
        double encoded = samples[i] / 65535.0;
        double linear = encoded <= 0.04045 ? encoded / 12.92 : pow((encoded + 0.055) / 1.055, 2.4);
        EXPECT_NEAR(image.pixels[i], linear, 1e-6 + linear * 1e-5) << samples[i];
    }
    ReleaseFloatImage(&image);
    EXPECT_EQ(FloatBytesHeld(), 0u);
}
#endif

// A build without OpenEXR (Windows) still knows .exr and says why it cannot
// read one.
TEST(HdrReaders, ExrWithoutTheLibraryIsRefusedWithTheCause)
{
    if (float_picture::HaveOpenExr()) GTEST_SKIP() << "this build has OpenEXR";
    Failure failure = {};
    FloatImage image = {};
    EXPECT_EQ(LoadFloatImageFile(DataPath("exr/rgb-half.exr").c_str(), &image, &failure), 0);
    EXPECT_EQ(failure.code, FailureUnsupported);
    EXPECT_STREQ(FailureText(failure).text, "unsupported format (this build has no OpenEXR)");
}

// Float pictures count their bytes against the budget before they are
// allocated: one that does not fit beside those held is refused with the
// cause, and releasing a picture gives its bytes back.
TEST(HdrReaders, TheMemoryBudgetRefusesWhatWouldNotFit)
{
    const uint64_t onePicture = FloatImageBytes(17, 13);
    SetFloatBudgetBytes(onePicture + onePicture / 2);
    FloatImage first = {}, second = {};
    Failure failure = {};
    ASSERT_EQ(LoadFloatImageFile(DataPath("hdr/rle.hdr").c_str(), &first, &failure), 1);
    EXPECT_EQ(FloatBytesHeld(), onePicture);
    for (const char* file : {"exr/rgb-float.exr", "hdr/rle.hdr", "hdr/flat-columns.hdr"}) {
        if (strstr(file, ".exr") && !float_picture::HaveOpenExr()) continue;
        SCOPED_TRACE(file);
        failure = {};
        EXPECT_EQ(LoadFloatImageFile(DataPath(file).c_str(), &second, &failure), 0);
        EXPECT_EQ(failure.code, FailureOverMemoryBudget);
        EXPECT_EQ(failure.width, 17);
        EXPECT_EQ(failure.height, 13);
        EXPECT_NE(std::string(FailureText(failure).text).find("17 x 13 float picture"), std::string::npos)
            << FailureText(failure).text;
        EXPECT_EQ(FloatBytesHeld(), onePicture);
    }
    ReleaseFloatImage(&first);
    EXPECT_EQ(FloatBytesHeld(), 0u);
    // The transposed orientation holds two pictures for a moment.
    SetFloatBudgetBytes(2 * onePicture);
    failure = {};
    EXPECT_EQ(LoadFloatImageFile(DataPath("hdr/flat-columns.hdr").c_str(), &second, &failure), 1);
    ReleaseFloatImage(&second);
    SetFloatBudgetBytes(0);
    EXPECT_EQ(FloatBytesHeld(), 0u);
}

TEST(HdrReaders, OnlyRegularFilesAreRead)
{
    Failure failure = {};
    FloatImage image = {};
    std::string folder = scratch::NewFolder("lumivex-hdr");
    ASSERT_FALSE(folder.empty());
    std::string named = folder + PATH_SEPARATOR_TEXT + "folder.exr";
    std::filesystem::create_directory(named);
    EXPECT_EQ(LoadFloatImageFile(named.c_str(), &image, &failure), 0);
    EXPECT_EQ(failure.code, FailureNotRegular);
#if !defined(_WIN32)
    std::string fifo = folder + "/pipe.hdr";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    failure = {};
    EXPECT_EQ(LoadFloatImageFile(fifo.c_str(), &image, &failure), 0);  // at once, not blocked on the pipe
    EXPECT_EQ(failure.code, FailureNotRegular);
#endif
    failure = {};
    EXPECT_EQ(LoadFloatImageFile((folder + PATH_SEPARATOR_TEXT + "missing.hdr").c_str(), &image, &failure), 0);
    EXPECT_EQ(failure.code, FailureNotFound);
    std::filesystem::remove_all(folder);
}

}  // namespace
