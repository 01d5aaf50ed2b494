#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "image/load_image_file.h"
#include "image/output_format.h"
#include "image/png_writer.h"
#include "image/blank_dib.h"
#include "image/bmp_writer.h"
#include "platform/byte_order.h"
#include "tests/unit/loader_test_support.h"

namespace {

using loader_test::Bytes;
using loader_test::TempFile;

TEST(IsPngPath, OnlyANameEndingInDotPngInAnyCase)
{
    struct Case {
        const char* path;
        int png;
    } cases[] = {
        {"out.png", 1},  {"out.PNG", 1},     {"dir.bmp/out.Png", 1}, {".png", 1},       {"out.bmp", 0},
        {"out", 0},      {"out.png.bmp", 0}, {"png", 0},             {"dir.png/out", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPngPath(c.path), c.png) << c.path;
    EXPECT_EQ(IsPngPath(nullptr), 0);
}

// Bottom-up B, G, R rows with padding, as the capture leaves them: every
// pixel distinct, so a swapped channel or a flipped row shows.
Bytes BottomUpBgr(int width, int height, uint32_t rowBytes)
{
    Bytes rows((size_t)rowBytes * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rows[(size_t)y * rowBytes + 3 * x];
            p[0] = (unsigned char)(x * 9);        // blue
            p[1] = (unsigned char)(y * 17);       // green; y counts from the bottom
            p[2] = (unsigned char)(200 + x % 7);  // red
        }
    return rows;
}

// The R, G, B, top row first, that those rows show.
Bytes TopDownRgb(const Bytes& rows, int width, int height, uint32_t rowBytes)
{
    Bytes rgb;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rows[(size_t)y * rowBytes + 3 * x];
            rgb.insert(rgb.end(), {p[2], p[1], p[0]});
        }
    return rgb;
}

// The same through a command that writes raw RGB or a PAM file.
Bytes DecodedByCommand(const std::string& command, const std::string& out, size_t pixels)
{
    if (system(command.c_str()) != 0) return Bytes();
    Bytes bytes = loader_test::ReadFixture(out);
    // A PAM file's header ends in "ENDHDR\n"; the RGB bytes follow it.
    if (bytes.size() > 3 * pixels) bytes.erase(bytes.begin(), bytes.end() - (ptrdiff_t)(3 * pixels));
    return bytes;
}

// The file's chunks read strictly: every CRC right, the IDAT chunks one zlib
// stream whose Adler-32 zlib checks, inflating to height filtered rows.
// (The decoders below forgive a wrong checksum, libpng with a warning.)
void ExpectStrictZlibStream(const Bytes& file, int width, int height)
{
    ASSERT_GT(file.size(), 8u);
    std::vector<unsigned char> stream;
    int ended = 0;
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        uint32_t length = BigEndian32(&file[at]);
        ASSERT_LE(at + 12 + length, file.size());
        uint32_t crc = (uint32_t)crc32(0L, &file[at + 4], 4 + length);
        EXPECT_EQ(crc, BigEndian32(&file[at + 8 + length])) << "the CRC of the chunk at " << at;
        if (memcmp(&file[at + 4], "IDAT", 4) == 0) stream.insert(stream.end(), &file[at + 8], &file[at + 8] + length);
        ended = memcmp(&file[at + 4], "IEND", 4) == 0;
        at += 12 + length;
    }
    EXPECT_TRUE(ended) << "no IEND";
    uLongf size = (uLongf)height * (1 + 3 * (uLongf)width);
    std::vector<unsigned char> rows(size + 1);
    uLongf got = (uLongf)rows.size();
    EXPECT_EQ(uncompress(rows.data(), &got, stream.data(), (uLong)stream.size()), Z_OK);
    EXPECT_EQ(got, size);
}

// Three decoders that share no code with the encoder read the same pixels:
// our loader (libdeflate and its own unfiltering), libpng (netpbm's
// pngtopam) and ImageMagick. The sizes cross the strips the rows are coded
// in (a strip's first row is coded against its left neighbour, the others
// against the row above), end in a short strip, and reach the one-pixel
// edges.
TEST(WritePngFile, EveryDecoderReadsBackTheBitmap)
{
    struct Size {
        int width, height;
        uint32_t rowBytes;
    } sizes[] = {{1, 1, 4}, {5, 3, 16}, {1, 200, 4}, {64, 40, 192}, {301, 7, 904}, {3000, 61, 9000}};
    int haveLibpng = access("/usr/bin/pngtopam", X_OK) == 0, haveMagick = access("/usr/bin/convert", X_OK) == 0;
    if (!haveLibpng) printf("[ SKIPPED  ] libpng's pngtopam (netpbm) is not installed: libpng not compared\n");
    if (!haveMagick) printf("[ SKIPPED  ] ImageMagick is not installed: ImageMagick not compared\n");
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        Bytes rows = BottomUpBgr(s.width, s.height, s.rowBytes), expected = TopDownRgb(rows, s.width, s.height, s.rowBytes);
        TempFile png("out.png"), raw("out.rgb");
        ASSERT_EQ(WritePngFile(png.path.c_str(), rows.data(), s.width, s.height, s.rowBytes, nullptr), 1);
        ExpectStrictZlibStream(loader_test::ReadFixture(png.path), s.width, s.height);
        EXPECT_EQ(loader_test::LoadedRgb(png.path), expected) << "our loader";
        size_t pixels = (size_t)s.width * s.height;
        if (haveLibpng) {
            std::string command = "/usr/bin/pngtopam '" + png.path + "' > '" + raw.path + "'";
            EXPECT_EQ(DecodedByCommand(command, raw.path, pixels), expected) << "libpng";
        }
        if (haveMagick) {
            std::string command = "/usr/bin/convert '" + png.path + "' -depth 8 'rgb:" + raw.path + "'";
            EXPECT_EQ(DecodedByCommand(command, raw.path, pixels), expected) << "ImageMagick";
        }
        Bytes file = loader_test::ReadFixture(png.path);
        ASSERT_GT(file.size(), 26u);
        EXPECT_EQ(file[24], 8) << "8 bits a sample";
        EXPECT_EQ(file[25], 2) << "RGB, no alpha";
    }
}

TEST(WritePngFile, TheCapturedBitmapGoesOutUnchangedAndReadsBackThroughTheLoader)
{
    HBITMAP bitmap = CreateBlankDib(7, 5);
    ASSERT_NE(bitmap, nullptr);
    BITMAP description = {};
    ASSERT_NE(GetObjectA(bitmap, sizeof description, &description), 0);
    Bytes rows = BottomUpBgr(7, 5, (uint32_t)description.bmWidthBytes);
    memcpy(description.bmBits, rows.data(), rows.size());
    TempFile png("capture.png");
    ASSERT_EQ(WritePngBitmap(png.path.c_str(), bitmap, nullptr), 1);
    DeleteObject(bitmap);
    ImageRecord record = {};
    ASSERT_EQ(LoadImageFile(png.path.c_str(), &record, nullptr), 1);
    Bytes rgb;
    for (uint32_t i = 0; i < record.byteSize; i += 4) rgb.insert(rgb.end(), record.pixels + i, record.pixels + i + 3);
    EXPECT_EQ(rgb, TopDownRgb(rows, 7, 5, (uint32_t)description.bmWidthBytes));
    ReleaseImage(&record);
}

// A failed write reports 0 and leaves the old file as it was.
TEST(WritePngFile, RefusesWhatItCannotWriteAndKeepsTheOldFile)
{
    Bytes rows = BottomUpBgr(4, 4, 12);
    TempFile old("old.png");
    old.Write(std::string("old content"));
    EXPECT_EQ(WritePngFile(old.path.c_str(), rows.data(), 4, 4, 11, nullptr), 0) << "rows shorter than the width";
    EXPECT_EQ(WritePngFile(old.path.c_str(), rows.data(), 0, 4, 12, nullptr), 0);
    EXPECT_EQ(WritePngFile(old.path.c_str(), nullptr, 4, 4, 12, nullptr), 0);
    EXPECT_EQ(WritePngFile("", rows.data(), 4, 4, 12, nullptr), 0);
    EXPECT_EQ(WritePngFile("/nonexistent-folder/x.png", rows.data(), 4, 4, 12, nullptr), 0);
    EXPECT_EQ(WritePngBitmap(old.path.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(loader_test::ReadFixture(old.path), (Bytes{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'}));
}

// lumivex-cli generate picks the format by the output name alone: the PNG
// holds the very pixels of the BMP.
TEST(WritePngFile, GenerateWritesPngForAPngNameAndTheSamePixelsAsBmp)
{
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick is not installed";
    TempFile png("sphere.PNG"), bmp("sphere.bmp"), a("a.rgb"), b("b.rgb");
    std::string faces = std::string(LUMIVEX_SOURCE_DIR) + "/samples/sky_FR.ppm";
    for (const TempFile* out : {&png, &bmp}) {
        std::string command = "'" LUMIVEX_CLI "' generate --autoload '" + faces + "' --size 96x64 -o '" + out->path + "'";
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }
    Bytes head = loader_test::ReadFixture(png.path);
    ASSERT_GE(head.size(), 8u);
    EXPECT_EQ(Bytes(head.begin() + 1, head.begin() + 4), (Bytes{'P', 'N', 'G'}));
    ASSERT_EQ(system(("/usr/bin/convert '" + png.path + "' 'rgb:" + a.path + "'").c_str()), 0);
    ASSERT_EQ(system(("/usr/bin/convert '" + bmp.path + "' 'rgb:" + b.path + "'").c_str()), 0);
    EXPECT_EQ(loader_test::ReadFixture(a.path), loader_test::ReadFixture(b.path));
    EXPECT_EQ(loader_test::ReadFixture(a.path).size(), 96u * 64 * 3);
}

}  // namespace
