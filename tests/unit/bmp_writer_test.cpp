// The BMP writer on every platform: the file's layout, and what it refuses.
// The POSIX cases (permissions, links, full disks, devices, other users) are
// in bmp_writer_posix_test.cpp.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/blank_dib.h"
#include "image/bmp_writer.h"
#include "tests/unit/bmp_writer_pattern.h"
#include "tests/unit/scratch_folder.h"

namespace {

using namespace bmp_writer_test;
using scratch::List;
using scratch::ReadFile;
typedef scratch::Folder TempFolder;

// Each byte goes through unsigned char because plain char may be signed: 0xC8 would otherwise
// extend to 0xFFFFFFC8 and swamp the higher bytes. Nothing checks the offset, so the file's size
// must be asserted before the fields are read.
uint32_t Le32(const std::string& data, size_t at)
{
    return (uint32_t)(unsigned char)data[at] | (uint32_t)(unsigned char)data[at + 1] << 8 |
           (uint32_t)(unsigned char)data[at + 2] << 16 | (uint32_t)(unsigned char)data[at + 3] << 24;
}

uint16_t Le16(const std::string& data, size_t at)
{
    return (uint16_t)((unsigned char)data[at] | (unsigned char)data[at + 1] << 8);
}

TEST(CreateBlankDib, GivesABlack24BitBottomUpBitmap)
{
    HBITMAP bitmap = CreateBlankDib(5, 3);
    ASSERT_NE(bitmap, nullptr);
    BITMAP d = Describe(bitmap);
    EXPECT_EQ(d.bmWidth, 5);
    EXPECT_EQ(d.bmHeight, 3);
    EXPECT_EQ(d.bmBitsPixel, 24);
    // Five pixels take 15 bytes, and a DIB row is rounded up to a multiple of 4, hence 16.
    EXPECT_EQ(d.bmWidthBytes, 16);
    const unsigned char* bits = static_cast<unsigned char*>(d.bmBits);
    // The 48 bytes checked include the padding byte that ends each row.
    EXPECT_TRUE(std::all_of(bits, bits + 16 * 3, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(DeleteObject(bitmap)) << "nothing keeps it selected";
    EXPECT_EQ(CreateBlankDib(0, 3), nullptr);
    EXPECT_EQ(CreateBlankDib(3, -3), nullptr);
}

TEST(WriteBmpFile, LaysOutHeadersAndPaddedRowsForEachWidth)
{
    TempFolder folder;
    struct Case {
        // The widths cover every possible padding: 512 pixels fill 1536 bytes exactly, 511 need 3
        // more bytes after 1533, 1 needs 1 after 3, and 2 need 2 after 6.
        int width, height;
        uint32_t rowSize;
    } cases[] = {{512, 512, 1536}, {511, 2, 1536}, {1, 3, 4}, {2, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        OwnedBitmap bitmap(Pattern(c.width, c.height));
        // Each case writes to the same path, so from the second on the writer must replace an
        // existing file, and the exact size below shows that nothing of a longer one remains.
        std::string path = folder / "out.bmp";
        ASSERT_EQ(WriteBmpFile(path.c_str(), bitmap, nullptr), 1);
        std::string file = ReadFile(path);
        uint32_t imageSize = c.rowSize * c.height;
        // Fatal on a mismatch, since the reads below index the file by offsets taken from this
        // size.
        ASSERT_EQ(file.size(), 54 + imageSize);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(Le32(file, 2), 54 + imageSize);
        EXPECT_EQ(Le32(file, 6), 0u) << "reserved";
        EXPECT_EQ(Le32(file, 10), 54u);
        EXPECT_EQ(Le32(file, 14), 40u);
        EXPECT_EQ(Le32(file, 18), (uint32_t)c.width);
        // A positive height is what marks the rows as stored bottom-up.
        EXPECT_EQ(Le32(file, 22), (uint32_t)c.height);
        EXPECT_EQ(Le16(file, 26), 1);
        EXPECT_EQ(Le16(file, 28), 24);
        EXPECT_EQ(Le32(file, 30), 0u);
        EXPECT_EQ(Le32(file, 34), imageSize);
        EXPECT_EQ(Le32(file, 38), 300u);
        EXPECT_EQ(Le32(file, 42), 300u);
        EXPECT_EQ(Le32(file, 46), 0u);
        EXPECT_EQ(Le32(file, 50), 0u);
        // First pixel in the file: bottom-left, stored blue, green, red.
        EXPECT_EQ(file.substr(54, 3), std::string("\x00\x00\xC8", 3));
        for (int row = 0; row < c.height; row++) {
            size_t start = 54 + row * c.rowSize;
            // The green byte carries the row number counted from the bottom, cut to 8 bits: row
            // 300 is expected as 44.
            EXPECT_EQ((unsigned char)file[start + 1], (unsigned char)row) << "rows bottom-up";
            for (uint32_t pad = 3 * c.width; pad < c.rowSize; pad++)
                EXPECT_EQ(file[start + pad], 0) << "padding of row " << row;
        }
    }
}

TEST(WriteBmpFile, RefusesMissingPathBitmapOrPixels)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(2, 2));
    EXPECT_EQ(WriteBmpFile(nullptr, bitmap, nullptr), 0);
    EXPECT_EQ(WriteBmpFile("", bitmap, nullptr), 0);
    std::string path = folder / "x.bmp";
    EXPECT_EQ(WriteBmpFile(path.c_str(), nullptr, nullptr), 0);
    // A memory DC's default bitmap describes itself without pixel memory.
    HDC dc = CreateCompatibleDC(nullptr);
    // Selecting the bitmap is the way to get hold of the DC's default one; it is put back before
    // DeleteDC so that the test's bitmap is no longer selected when its owner releases it.
    HGDIOBJ defaultBitmap = SelectObject(dc, bitmap);
    EXPECT_EQ(WriteBmpFile(path.c_str(), (HBITMAP)defaultBitmap, nullptr), 0);
    SelectObject(dc, defaultBitmap);
    DeleteDC(dc);
    // A 32-bit bitmap would be written with the wrong row layout.
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP wide = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(WriteBmpFile(path.c_str(), wide, nullptr), 0);
    // One listing covers all the refusals above: none may leave an output or a temporary file.
    EXPECT_TRUE(List(folder.path).empty());
    DeleteObject(wide);
}

TEST(WriteBmpFile, FailsWithoutAFolderOrOverAFolder)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(2, 2));
    std::string missing = folder / "no/such/folder/out.bmp";
    EXPECT_EQ(WriteBmpFile(missing.c_str(), bitmap, nullptr), 0);
    ASSERT_EQ(scratch::MakeFolder(folder / "taken.bmp"), 0);
    EXPECT_EQ(WriteBmpFile((folder / "taken.bmp").c_str(), bitmap, nullptr), 0);
    // The exact listing shows that the folder kept its name and that no temporary file stayed
    // beside it.
    EXPECT_EQ(List(folder.path), std::vector<std::string>{"taken.bmp"});
    EXPECT_TRUE(List(folder / "taken.bmp").empty());
}

}  // namespace
