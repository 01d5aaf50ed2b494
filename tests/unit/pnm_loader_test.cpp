/*
 * Checks how PnmLoader turns PBM, PGM and PPM files, plain and raw, into RGBA pixels, and which
 * files it refuses. The tests run tables of cases: a file goes through the loader, and the
 * resulting record is compared with pixels worked out here from literals or from reference
 * fixtures. Header and sample cases are built in memory and pass through a temporary file, while
 * the Netpbm and ImageMagick files are loaded straight from the fixtures. The last test calls the
 * line reader by itself, because its rules for line ends and long lines decide which header fields
 * and plain numbers are seen.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "image/pnm_loader.h"
#include "tests/unit/loader_test_support.h"

using namespace loader_test;

namespace {

// Gives the loader its input as a real file, since Load takes a path. The two null checks run for
// refused files as well as loaded ones, so an early return must drop the buffers too. They are
// EXPECTs because gtest's ASSERT macros only work in functions returning void.
int LoadPnm(const Bytes& bytes, ImageRecord* image)
{
    TempFile file("image.ppm");
    PnmLoader loader;
    int result = loader.Load(file.Write(bytes), image);
    EXPECT_EQ(loader.data, nullptr) << "file bytes outlived the load";
    EXPECT_EQ(loader.samples, nullptr);
    return result;
}

// A literal passed here ends at its first zero byte, so raster bytes that may be zero are better
// appended as Bytes.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A set bit in a bitmap file means black, so file values and these greys run in opposite
// directions.
const unsigned char B = 0, W = 255;  // bitmap pixels as greys

// The pixels a plain bitmap gives when its rows are written as runs of
// digits: each row is one decimal number, black unless its low 8 bits are 0.
Bytes RowsAsNumbers(const Bytes& file, int width, int height)
{
    // Starts with one empty line so that back() is valid before the first character arrives.
    std::vector<std::string> lines(1);
    for (unsigned char c : file) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += (char)c;
    }
    // Pixels without a number stay white. With one number a row, a 17 by 13 file sets only the
    // first 13 of its 221 pixels.
    Bytes grey((size_t)width * height, W);
    // Rows 0 and 1 are the magic and the dimensions, so the file must have exactly those two
    // header lines. The pixel index k moves separately from row, so an empty line uses up no
    // pixel.
    for (size_t row = 2, k = 0; row < lines.size() && k < grey.size(); ++row) {
        if (lines[row].empty()) continue;
        unsigned low = 0;
        // Masking at every digit gives the same low 8 bits as the whole number would, without
        // overflow on long rows. The digits 256 go 2, 25, 256 & 0xFF = 0, which is white; 0110
        // ends at 110, which is black. The line may hold digits only.
        for (char c : lines[row]) low = (low * 10 + (unsigned)(c - '0')) & 0xFF;
        grey[k++] = low ? B : W;
    }
    return OpaqueGrey(grey);
}

TEST(PnmLoader, DecodesNetpbmAndImageMagickFilesAsTheirSources)
{
    Bytes source = ReadFixture(DataPath("pnm/source.rgb"));
    Bytes grey = ReadFixture(DataPath("pnm/source-grey.gray"));
    // The expected pixels below are derived from these bytes, so a fixture of the wrong size stops
    // the test here.
    ASSERT_EQ(source.size(), 17u * 13 * 3);
    ASSERT_EQ(grey.size(), 17u * 13);
    Bytes rgb = Opaque(source);
    Bytes greyPixels = OpaqueGrey(grey);
    Bytes bitmap = OpaqueGrey(ReadFixture(DataPath("pnm/source-bitmap.gray")));
    // pnmdepth rounds to the new max value; the loader shows 0..15 as is.
    Bytes depth15;
    // Adding 127 rounds to nearest: 128 gives (1920 + 127) / 255 = 8, and 255 gives 15.
    for (unsigned char v : source) depth15.push_back((unsigned char)((v * 15 + 127) / 255));
    // Two big-endian bytes a sample, each shown as a pixel of its own.
    Bytes wide;
    // Scaling 8 bits to 16 multiplies by 257, so both bytes of a sample equal the original grey.
    // The picture still has 221 pixels, so only source samples 0 to 110 appear, the last of them
    // once.
    for (size_t k = 0; k < grey.size(); ++k) wide.push_back(grey[k / 2]);
    struct Case {
        const char* file;
        int width, height;
        Bytes expected;
    } cases[] = {
        {"rgb-raw.ppm", 17, 13, rgb},
        {"rgb-plain.ppm", 17, 13, rgb},
        {"im-rgb-plain.ppm", 17, 13, rgb},
        {"grey-raw.pgm", 17, 13, greyPixels},
        {"grey-plain.pgm", 17, 13, greyPixels},
        {"im-grey-plain.pgm", 17, 13, greyPixels},
        {"bitmap-raw.pbm", 17, 13, bitmap},
        {"im-bitmap-plain.pbm", 17, 13, bitmap},
        {"text-raw.pbm", 28, 24, OpaqueGrey(ReadFixture(DataPath("pnm/text.gray")))},
        {"rgb-maxval15.ppm", 17, 13, Opaque(depth15)},
        {"grey-maxval65535.pgm", 17, 13, OpaqueGrey(wide)},
        {"bitmap-plain.pbm", 17, 13, RowsAsNumbers(ReadFixture(DataPath("pnm/bitmap-plain.pbm")), 17, 13)},
        {"text-plain.pbm", 28, 24, RowsAsNumbers(ReadFixture(DataPath("pnm/text-plain.pbm")), 28, 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageRecord image = {};
        PnmLoader loader;
        ASSERT_EQ(loader.Load(DataPath(std::string("pnm/") + c.file).c_str(), &image), 1);
        ExpectLoadedRecord(image, c.width, c.height);
        EXPECT_EQ(PixelBytes(image), c.expected);
        ReleaseImage(&image);
    }
}

// One in-memory file and the picture it must give. In the header test a width of 0 marks a file
// that must be refused.
struct TextCase {
    const char* reason;
    Bytes file;
    int width, height;
    Bytes expected;  // RGBA
};

// Consecutive byte values, wrapping after 255, so that a raster read from the wrong offset shows.
Bytes Counting(int n, int from = 0)
{
    Bytes out;
    for (int i = 0; i < n; ++i) out.push_back((unsigned char)(from + i));
    return out;
}

TEST(PnmLoader, ReadsHeadersLineByLine)
{
    Bytes raster = Counting(24, 1);
    // After CR LF the raster begins one byte early: the LF (10) becomes the first sample, then 1
    // to 23 follow, and the final 24 falls outside the 24 bytes of a 4 by 2 pixmap.
    Bytes shifted = Bytes{'\n'} + Bytes(raster.begin(), raster.end() - 1);
    TextCase cases[] = {
        {"P6 with LF line ends", Text("P6\n4 2\n255\n") + raster, 4, 2, Opaque(raster)},
        {"CR LF: the LF starts the raster", Text("P6\r\n4 2\r\n255\r\n") + raster, 4, 2, Opaque(shifted)},
        {"CR line ends", Text("P5\r1 1\r255\rZ"), 1, 1, OpaqueGrey({'Z'})},
        {"dimensions on the magic's line", Text("P6 4 2\n255\n") + raster, 4, 2, Opaque(raster)},
        {"numbers after the dimensions are ignored", Text("P5\n2 1 255\n9\nAB"), 2, 1, OpaqueGrey({'A', 'B'})},
        {"a comment before the max value", Text("P5\n1 1\n# made here\n255\nZ"), 1, 1, OpaqueGrey({'Z'})},
        {"a '#' right after the magic", Text("P5# made here\n1 1\n255\nZ"), 1, 1, OpaqueGrey({'Z'})},
        {"empty lines in the header", Text("P5\n\n\n1 1\n\n255\nZ"), 1, 1, OpaqueGrey({'Z'})},
        {"a comment longer than a line buffer", Text("P5\n#" + std::string(400, 'c') + "\n1 1\n255\n") + Bytes{'Z'},
         1, 1, OpaqueGrey({'Z'})},
        {"signs and blanks as \"%d\" takes them", Text("P5\n \t+2\v+1x\n255\nAB"), 2, 1, OpaqueGrey({'A', 'B'})},
        {"width and height on separate lines", Text("P6\n4\n2\n255\n") + raster, 0, 0, {}},
        {"a comment after a blank is not a comment", Text("P5\n1 1\n # made here\n255\nZ"), 0, 0, {}},
        {"a comment after a blank on the magic's line", Text("P5 # made here\n1 1\n255\nZ"), 0, 0, {}},
        {"no max value", Text("P5\n1 1\n"), 0, 0, {}},
        {"a max value that is not a number", Text("P2\n1 1\nmax\n1\n"), 0, 0, {}},
        {"only one dimension", Text("P1\n5\n"), 0, 0, {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.reason);
        ImageRecord image = {};
        ASSERT_EQ(LoadPnm(c.file, &image), c.width ? 1 : 0);
        if (c.width) {
            ExpectLoadedRecord(image, c.width, c.height);
            EXPECT_EQ(PixelBytes(image), c.expected);
        } else {
            EXPECT_EQ(image.pixels, nullptr);
        }
        ReleaseImage(&image);
    }
}

TEST(PnmLoader, KeepsSamplesAsStored)
{
    // The 250 letters and " 7 12" make 255 characters. The 3 beyond the cut is dropped rather than
    // read as a third number, so the third sample is 0.
    std::string longLine = std::string(250, 'x') + " 7 123\n";  // cut after "12"
    // Low 8 bits by example: 300 - 256 = 44, -1 is 255, and 4294967596 is 2^32 + 300, so 44 again.
    // In the P4 case of width 10, the low six bits of each row's second byte are padding; 0x3F
    // sets them all and must still give white.
    TextCase cases[] = {
        {"max value 15 stays unscaled (plain)", Text("P2\n1 1\n15\n15\n"), 1, 1, OpaqueGrey({15})},
        {"max value 15 stays unscaled (raw)", Text("P5\n1 1\n15\n\x0f"), 1, 1, OpaqueGrey({15})},
        {"plain values keep their low 8 bits", Text("P2\n4 1\n255\n300 -1 256 4294967596\n"), 4, 1,
         OpaqueGrey({44, 255, 0, 44})},
        {"plain pixmap", Text("P3\n2 1\n255\n1 2 3\n4 5 6\n"), 2, 1, Opaque({1, 2, 3, 4, 5, 6})},
        {"P1: 2 is black, 256 white, 0110 one black pixel", Text("P1\n4 1\n2 256 0110\n"), 4, 1,
         OpaqueGrey({B, W, B, W})},
        {"missing plain bits are white", Text("P1\n3 1\n1\n"), 3, 1, OpaqueGrey({B, W, W})},
        {"missing plain greys are black", Text("P2\n3 1\n255\n9\n"), 3, 1, OpaqueGrey({9, 0, 0})},
        {"missing plain colours are black", Text("P3\n2 1\n255\n9 9 9 9\n"), 2, 1, Opaque({9, 9, 9, 9, 0, 0})},
        {"numbers in a '#' line of the raster count", Text("P2\n3 1\n255\n# 5 x 6\n7\n"), 3, 1,
         OpaqueGrey({5, 6, 7})},
        {"surplus plain numbers are dropped", Text("P2\n1 1\n255\n1 2 3\n"), 1, 1, OpaqueGrey({1})},
        {"a last lone character without line end is lost", Text("P2\n1 1\n255\n7"), 1, 1, OpaqueGrey({0})},
        {"a raster line keeps its first 255 characters", Text("P2\n3 1\n255\n" + longLine), 3, 1,
         OpaqueGrey({7, 12, 0})},
        {"P4 width 10 takes two bytes a row", Text("P4\n10 2\n") + Bytes{0xFF, 0xC0, 0x80, 0x3F}, 10, 2,
         OpaqueGrey({B, B, B, B, B, B, B, B, B, B, B, W, W, W, W, W, W, W, W, W})},
        {"P4 width 8 takes one byte a row", Text("P4\n8 2\n") + Bytes{0x0F, 0xF1}, 8, 2,
         OpaqueGrey({W, W, W, W, B, B, B, B, B, B, B, B, W, W, W, B})},
        {"a short P4 raster is white", Text("P4\n8 2\n") + Bytes{0x0F}, 8, 2,
         OpaqueGrey({W, W, W, W, B, B, B, B, W, W, W, W, W, W, W, W})},
        {"a short P5 raster is black", Text("P5\n3 1\n255\nAB"), 3, 1, OpaqueGrey({'A', 'B', 0})},
        {"a short P6 raster is black", Text("P6\n2 1\n255\nABCD"), 2, 1, Opaque({'A', 'B', 'C', 'D', 0, 0})},
        {"a long raw raster is cut", Text("P5\n2 1\n255\nABCDEF"), 2, 1, OpaqueGrey({'A', 'B'})},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.reason);
        ImageRecord image = {};
        ASSERT_EQ(LoadPnm(c.file, &image), 1);
        ExpectLoadedRecord(image, c.width, c.height);
        EXPECT_EQ(PixelBytes(image), c.expected);
        ReleaseImage(&image);
    }
}

TEST(PnmLoader, RefusesBadMagicsAndSizes)
{
    // The oversized cases sit at arithmetic edges: 40000 x 40000 x 4 is 6.4 billion bytes,
    // 536870912 x 4 is 2^31, one more than a signed 32-bit stride holds, and 65536 x 65536 is
    // 2^32, which wraps to 0 in 32 bits.
    struct Case {
        const char* reason;
        std::string file;
    } cases[] = {
        {"empty file", ""},
        {"one byte", "P"},
        {"lower-case magic", "p6\n1 1\n255\nABC"},
        {"digit 7", "P7\n1 1\n255\nABC"},
        {"digit 0", "P0\n1 1\n255\nABC"},
        {"no magic", "\n1 1\n255\nABC"},
        {"zero width", "P5\n0 1\n255\nA"},
        {"zero height", "P2\n1 0\n255\n1\n"},
        {"negative width", "P5\n-1 1\n255\nA"},
        {"negative width and height", "P5\n-2 -2\n255\nABCD"},
        {"pixel bytes beyond 32 bits", "P6\n40000 40000\n255\n"},
        {"a width beyond 32 bits", "P5\n99999999999 1\n255\n"},
        {"a width beyond the signed stride", "P4\n536870912 1\n"},
        {"a plain pixmap's count beyond 32 bits", "P3\n65536 65536\n255\n1 2 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ImageRecord image = {};
        // Starting from a filled record gives the checks below their meaning: on a zeroed one they
        // would pass even if a refused load never touched it.
        image.pixels = static_cast<unsigned char*>(malloc(4));  // a stale image is released
        image.width = 1;
        EXPECT_EQ(LoadPnm(Text(c.file), &image), 0);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.byteSize, 0u);
    }
    ImageRecord image = {};
    PnmLoader loader;
    EXPECT_EQ(loader.Load(nullptr, &image), 0);
    EXPECT_EQ(loader.Load("/nonexistent/missing.pgm", &image), 0);
}

// ReadLine works on the bytes ReadWholeFile has taken in, so that call comes first. A result of 1
// with an empty line is not the end: in the CR LF case the third read finds just the leftover LF
// and still succeeds. Only 0 ends the text.
TEST(PnmLoader, ReadLineFollowsTheLineReaderRules)
{
    struct Case {
        const char* reason;
        std::string text;
        std::vector<std::string> lines;  // what successive reads give, until 0
    } cases[] = {
        {"LF lines keep their LF", "ab\ncd\n", {"ab\n", "cd\n"}},
        {"a CR LF line keeps its CR; the LF is dropped next", "ab\r\ncd\r\n", {"ab\r", "cd\r", ""}},
        {"the LF of an empty line goes with the next read", "ab\n\ncd\n", {"ab\n", "cd\n"}},
        {"a line of one character and a line end", "a\nb\n", {"a", "b"}},
        {"a last lone byte is lost", "ab\nc", {"ab\n", ""}},
        {"leading blanks stay", "  x\n", {"  x\n"}},
        {"a line is cut at 255 characters", std::string(300, 'y') + "\nz\n", {std::string(255, 'y'), "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TempFile file("lines.pgm");
        PnmLoader loader;
        ASSERT_EQ(loader.ReadWholeFile(file.Write(c.text)), 1);
        // Room for the longest line, 255 characters, and its closing zero.
        char line[256];
        for (const std::string& expected : c.lines) {
            ASSERT_EQ(loader.ReadLine(line), 1);
            EXPECT_EQ(std::string(line), expected);
        }
        // At the end the buffer must be emptied too, so a caller cannot take the previous line for
        // a new one.
        EXPECT_EQ(loader.ReadLine(line), 0);
        EXPECT_EQ(line[0], 0);
    }
}

}  // namespace
