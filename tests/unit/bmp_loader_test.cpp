#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/bmp_loader.h"
#include "image/load_image_file.h"
#include "tests/unit/loader_test_support.h"
#include "tests/unit/wine_deviations.h"

namespace {

using namespace loader_test;

// Every lossless BMP fixture through the dispatch: the decoder, the platform
// bitmap and the record conversion together (tests/data/bmp/make-fixtures.sh).
// On Windows the decoder is the system's LoadImageA.
TEST(BmpLoader, LoadsFilesWrittenByOtherToolsUpright)
{
    struct Case {
        const char* file;
        const char* source;
    } cases[] = {
        {"im-core-1bit.bmp", "source2.ppm"},       {"im-core-4bit.bmp", "source16.ppm"},
        {"im-core-8bit.bmp", "source.ppm"},        {"im-core-24bit.bmp", "source.ppm"},
        {"im-info-1bit.bmp", "source2.ppm"},       {"im-info-4bit.bmp", "source16.ppm"},
        {"im-info-8bit.bmp", "source.ppm"},        {"im-info-rle8.bmp", "source.ppm"},
        {"im-info-rle8-runs.bmp", "source16.ppm"}, {"im-info-24bit.bmp", "source.ppm"},
        {"im-v5-8bit.bmp", "source.ppm"},          {"im-v5-rle8.bmp", "source.ppm"},
        {"im-v5-24bit.bmp", "source.ppm"},         {"im-v5-argb32.bmp", "source.ppm"},
        {"netpbm-info-1bit.bmp", "source2.ppm"},   {"netpbm-info-4bit.bmp", "source16.ppm"},
        {"netpbm-info-8bit.bmp", "source.ppm"},    {"netpbm-core-24bit.bmp", "source.ppm"},
    };
    for (const Case& c : cases) {
        wine_deviations::Check((std::string("bmp/") + c.file).c_str(), [&] {
            ImageRecord record = {};
            ASSERT_EQ(LoadImageFile(DataPath(std::string("bmp/") + c.file).c_str(), &record, nullptr), 1);
            ExpectRecordShows(record, ReadPpm(DataPath(std::string("bmp/") + c.source)));
            EXPECT_NE(record.bitmap, nullptr);  // the record owns the bitmap until released
            ReleaseImage(&record);
            EXPECT_EQ(record.bitmap, nullptr);
        });
    }
}

// A 40-byte-header file: width 3 (9 bytes a row, padded to 12), height 2,
// negative for a top-down file.
std::vector<uint8_t> Bmp24(int32_t height, const std::vector<uint8_t>& rows)
{
    std::vector<uint8_t> file = {'B', 'M'};
    PutU32LE(&file, 54 + (uint32_t)rows.size());
    PutU32LE(&file, 0);
    PutU32LE(&file, 54);
    PutU32LE(&file, 40);
    PutU32LE(&file, 3);
    PutU32LE(&file, (uint32_t)height);
    PutU16LE(&file, 1);
    PutU16LE(&file, 24);
    for (int i = 0; i < 6; ++i) PutU32LE(&file, 0);
    return file + rows;
}

TEST(BmpLoader, RowsPaddingAndOrder)
{
    // Bottom row first in the file: blue, green, red per pixel.
    const std::vector<uint8_t> bottomUp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE,
                                           11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
    // The same rows in the other order (copied into place: GCC 12 warns
    // wrongly about a vector insert here).
    std::vector<uint8_t> topDown(bottomUp.size());
    std::copy(bottomUp.begin() + 12, bottomUp.end(), topDown.begin());
    std::copy(bottomUp.begin(), bottomUp.begin() + 12, topDown.begin() + 12);
    const std::vector<uint8_t> want = {13, 12, 11, 255, 16, 15, 14, 255, 19, 18, 17, 255,
                                       3,  2,  1,  255, 6,  5,  4,  255, 9,  8,  7,  255};
    for (int32_t height : {2, -2}) {
        wine_deviations::Check(height > 0 ? "bmp/bottom-up-24bit" : "bmp/top-down-24bit", [&] {
            ImageRecord record = {};
            TempFile file("bmp_rows.bmp");
            ASSERT_EQ(LoadImageFile(file.Write(Bmp24(height, height > 0 ? bottomUp : topDown)), &record, nullptr), 1);
            EXPECT_EQ(record.width, 3);
            EXPECT_EQ(record.height, 2);
            EXPECT_EQ(record.stride, 12);
            EXPECT_EQ(record.byteSize, 24u);
            EXPECT_EQ(record.bitsPerPixel, 32);
            EXPECT_EQ(record.bottomUp, 0);
            EXPECT_EQ(std::vector<uint8_t>(record.pixels, record.pixels + record.byteSize), want);
            ReleaseImage(&record);
        });
    }
}

TEST(BmpLoader, RefusalsAndFailuresLeaveTheRecordAsTheyShould)
{
    ImageRecord record = {};
    std::string good = DataPath("bmp/im-info-24bit.bmp");
    ASSERT_EQ(BmpLoader::Load(good.c_str(), &record, nullptr), 1);
    ImageRecord before = record;
    EXPECT_EQ(BmpLoader::Load(good.c_str(), &record, nullptr), 0);  // still holds an image: untouched
    EXPECT_EQ(memcmp(&record, &before, sizeof record), 0);
    ReleaseImage(&record);

    TempFile empty("bmp_empty.bmp");
    const std::string failing[] = {DataPath("bmp/no-such-file.bmp"), DataPath("bmp/source.ppm"),
                                   empty.Write(Bytes())};
    for (const std::string& path : failing) {
        SCOPED_TRACE(path);
        EXPECT_EQ(BmpLoader::Load(path.c_str(), &record, nullptr), 0);
        EXPECT_EQ(record.pixels, nullptr);
        EXPECT_EQ(record.bitmap, nullptr);
        EXPECT_EQ(record.width, 0);
    }
    EXPECT_EQ(BmpLoader::Load(nullptr, &record, nullptr), 0);

    EXPECT_EQ(BmpLoader::DibToImageRecord(&record, nullptr), 0);  // no bitmap
    EXPECT_EQ(BmpLoader::ConvertTo24BitDib(nullptr), nullptr);
}

// A 32-bit bottom-up section of 2 x 1 pixels, the depth these tests convert from.
HBITMAP Wide2x1Dib(void** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A bitmap of another depth is copied into a 24-bit one with the same
// picture, and the original is consumed.
TEST(BmpLoader, ConvertsOtherDepthsTo24Bits)
{
    void* bits = nullptr;
    HBITMAP wide = Wide2x1Dib(&bits);
    ASSERT_NE(wide, nullptr);
    const uint8_t pixels[8] = {10, 20, 30, 0, 40, 50, 60, 0};
    memcpy(bits, pixels, sizeof pixels);

    ImageRecord record = {};
    record.bitmap = BmpLoader::ConvertTo24BitDib(wide);
    ASSERT_NE(record.bitmap, nullptr);
    EXPECT_NE(record.bitmap, wide);
    BITMAP description = {};
    ASSERT_NE(GetObjectA(record.bitmap, sizeof description, &description), 0);
    EXPECT_EQ(description.bmBitsPixel, 24);
    ASSERT_EQ(BmpLoader::DibToImageRecord(&record, nullptr), 1);
    EXPECT_EQ(std::vector<uint8_t>(record.pixels, record.pixels + 8),
              (std::vector<uint8_t>{30, 20, 10, 255, 60, 50, 40, 255}));
    EXPECT_EQ(BmpLoader::DibToImageRecord(&record, nullptr), 0);  // pixels already there
    HBITMAP same = record.bitmap;
    EXPECT_EQ(BmpLoader::ConvertTo24BitDib(same), same);  // 24-bit already: handed back
    ReleaseImage(&record);
}

// A picture that cannot be copied (here the source is held by another DC, so
// it cannot be selected for the copy) gives no bitmap at all rather than the
// black 24-bit one the copy would have filled.
TEST(BmpLoader, AFailedCopyGivesNoBitmap)
{
    void* bits = nullptr;
    HBITMAP wide = Wide2x1Dib(&bits);
    ASSERT_NE(wide, nullptr);
    HDC holder = CreateCompatibleDC(nullptr);
    ASSERT_NE(holder, nullptr);
    HGDIOBJ previous = SelectObject(holder, wide);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(BmpLoader::ConvertTo24BitDib(wide), nullptr);
    SelectObject(holder, previous);
    DeleteDC(holder);
    DeleteObject(wide);  // still ours: a selected bitmap cannot be deleted
}

// The Linux back-end's LoadImageA: on Windows the call is the system's own,
// which the fixtures above exercise.
#if !defined(_WIN32)
TEST(LoadImageA, ServesOnlyBitmapsFromFiles)
{
    std::string path = DataPath("bmp/im-info-8bit.bmp");
    HINSTANCE self = GetModuleHandleA(nullptr);
    EXPECT_EQ(LoadImageA(self, path.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
    EXPECT_EQ(LoadImageA(self, path.c_str(), 1 /* an icon */, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageA(self, MAKEINTRESOURCEA(104), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageA(self, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);

    HANDLE bitmap = LoadImageA(self, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    ASSERT_NE(bitmap, nullptr);
    BITMAP description = {};
    ASSERT_NE(GetObjectA(bitmap, sizeof description, &description), 0);
    EXPECT_EQ(description.bmWidth, 17);
    EXPECT_EQ(description.bmHeight, 13);
    EXPECT_EQ(description.bmBitsPixel, 24);  // paletted files arrive as 24-bit sections
    EXPECT_NE(description.bmBits, nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
}
#endif

}  // namespace
