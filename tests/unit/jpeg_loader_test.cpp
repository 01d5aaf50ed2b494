#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#ifdef LUMIVEX_TEST_LIBJPEG
#include <stdio.h>  // jpeglib.h needs FILE
#include <jpeglib.h>
#endif
#include <vector>

#include "image/image_limits.h"
#include "image/jpeg_loader.h"
#include "image/load_image_file.h"
#include "tests/unit/loader_test_support.h"

namespace {

using loader_test::Bytes;
using loader_test::TempFile;

std::string Fixture(const std::string& name) { return loader_test::DataPath("jpeg/" + name); }

// Each file against ImageMagick's own decode of it: JPEG decoders may differ
// in their rounding, by 2 levels at most here.
TEST(JpegLoader, DecodesLikeImageMagickWithinTwoLevels)
{
    const char* files[] = {
        "baseline-420.jpg", "baseline-422.jpg", "baseline-444.jpg", "progressive-420.jpg",
        "grey.jpg",         "grey-progressive.jpg", "cmyk.jpg",     "cmyk-progressive.jpg",
        "arithmetic.jpg",   "arithmetic-progressive.jpg", "restart.jpg",
        "exif-rotated.jpg",  // taken as stored: the orientation tag is not applied
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::string name(file);
        loader_test::Picture want = loader_test::ReadPpm(Fixture("decoded-" + name.substr(0, name.size() - 4) + ".ppm"));
        ASSERT_FALSE(want.rgb.empty());
        ImageRecord record = {};
        JpegLoader loader;
        ASSERT_EQ(loader.Load(Fixture(file).c_str(), &record), 1);
        EXPECT_EQ(loader.data, nullptr) << "file bytes outlived the load";
        loader_test::ExpectLoadedRecord(record, want.width, want.height);
        int worst = 0;
        for (size_t i = 0; i < (size_t)want.width * want.height; ++i) {
            EXPECT_EQ(record.pixels[4 * i + 3], 255);
            for (int c = 0; c < 3; ++c) worst = std::max(worst, abs(record.pixels[4 * i + c] - want.rgb[3 * i + c]));
        }
        EXPECT_LE(worst, 2);
        ReleaseImage(&record);
    }
}

// Offset of the first byte of the frame header's height, found by walking
// the markers of a fixture.
size_t FrameSizeOffset(const Bytes& jpeg)
{
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        unsigned char marker = jpeg[at + 1];
        size_t length = (size_t)jpeg[at + 2] << 8 | jpeg[at + 3];
        if (marker == 0xC0 || marker == 0xC2) return at + 5;
        at += 2 + length;
    }
    return 0;
}

Bytes WithFrameSize(Bytes jpeg, uint32_t width, uint32_t height)
{
    size_t at = FrameSizeOffset(jpeg);
    EXPECT_NE(at, 0u);
    jpeg[at] = (unsigned char)(height >> 8);
    jpeg[at + 1] = (unsigned char)height;
    jpeg[at + 2] = (unsigned char)(width >> 8);
    jpeg[at + 3] = (unsigned char)width;
    return jpeg;
}

TEST(JpegLoader, RefusesHugeAndDamagedFilesWithTheirCause)
{
    const Bytes baseline = loader_test::ReadFixture(Fixture("baseline-420.jpg"));
    const Bytes progressive = loader_test::ReadFixture(Fixture("progressive-420.jpg"));
    ASSERT_FALSE(baseline.empty());
    Bytes damagedScan = baseline;
    for (size_t i = baseline.size() - 40; i < baseline.size() - 2; ++i) damagedScan[i] = 0xFF;
    struct Case {
        const char* why;
        Bytes file;
        FailureCode cause;
    } cases[] = {
        {"a frame of 60000 x 60000", WithFrameSize(baseline, 60000, 60000), FailureTooLarge},
        {"a progressive frame of 20000 x 20000", WithFrameSize(progressive, 20000, 20000), FailureTooLarge},
        {"a frame of width 0", WithFrameSize(baseline, 0, 13), FailureDamaged},
        // libjpeg would paint the missing rows grey and only warn.
        {"the scan cut short", loader_test::Truncated(baseline, baseline.size() - 30), FailureDamaged},
        {"the scan overwritten", damagedScan, FailureDamaged},
        {"no frame at all", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, FailureDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFile file("face.jpg");
        Failure failure = {};
        ImageRecord record = {};
        EXPECT_EQ(LoadImageFile(file.Write(c.file), &record, &failure), 0);
        EXPECT_EQ(record.pixels, nullptr);
        EXPECT_EQ(failure.code, c.cause);
        ReleaseImage(&record);
    }
}

#ifdef LUMIVEX_TEST_LIBJPEG
// A valid progressive grey file written by libjpeg with a scan script: the
// DC in one scan, then each AC coefficient in a band of its own, first at
// the given precision and then refined bit by bit (1 + 63 x (precision + 1)
// scans).
Bytes ProgressiveGrey(int firstPrecision)
{
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        script.push_back({1, {0}, k, k, 0, firstPrecision});
        for (int al = firstPrecision - 1; al >= 0; --al) script.push_back({1, {0}, k, k, al + 1, al});
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = cinfo.image_height = 16;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    cinfo.scan_info = script.data();
    cinfo.num_scans = (int)script.size();
    jpeg_start_compress(&cinfo, TRUE);
    unsigned char row[16];
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) row[x] = (unsigned char)(x * 13 + y * 7);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes file(out, out + outSize);
    free(out);
    return file;
}
#endif

// More scans than any load decodes is its own cause, not damage; a file
// under the limit loads.
TEST(JpegLoader, AProgressiveFileOfTooManyScansIsRefusedAsSuch)
{
#ifndef LUMIVEX_TEST_LIBJPEG
    GTEST_SKIP() << "built without libjpeg (libjpeg62-turbo-dev) to write the file";
#else
    struct Case {
        int firstPrecision;  // 7: 505 scans; 6: 442
        int result;
        const char* cause;
    } cases[] = {{7, 0, "too many scans"}, {6, 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstPrecision);
        TempFile jpeg("scans.jpg");
        ImageRecord record = {};
        Failure failure = {};
        ASSERT_EQ(LoadImageFile(jpeg.Write(ProgressiveGrey(c.firstPrecision)), &record, &failure), c.result);
        if (c.cause) {
            EXPECT_STREQ(FailureText(failure).text, c.cause);
        }
        ReleaseImage(&record);
    }
    // The 442 scans at 16384 x 16384 ask for 1.9 billion block visits: refused
    // from the markers at once, before the picture is allocated.
    Bytes huge = ProgressiveGrey(6);
    for (size_t i = 2; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC2) {
            huge[i + 5] = huge[i + 7] = 0x40;  // height and width 0x4000
            huge[i + 6] = huge[i + 8] = 0;
            break;
        }
    TempFile jpeg("complex.jpg");
    ImageRecord record = {};
    Failure failure = {};
    EXPECT_EQ(LoadImageFile(jpeg.Write(huge), &record, &failure), 0);
    EXPECT_STREQ(FailureText(failure).text, "too complex");
    EXPECT_EQ(record.pixels, nullptr);
#endif
}

}  // namespace
