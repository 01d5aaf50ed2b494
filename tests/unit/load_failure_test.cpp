/*
 * Checks that image loading refuses bad input for the right cause and without taking much memory,
 * and that a long path is no reason to refuse. The size rule is tried alone, then through files
 * whose headers claim huge pictures. A table then sends each failing path through both the
 * ordinary and the float loader, which must name the same cause. TempFile only names a path until
 * something is made there, and its destructor unlinks files but not folders, so folders are
 * removed by hand.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "huge_headers.h"
#include "image/float_load.h"
#include "image/image_limits.h"
#include "image/load_image_file.h"
#include "tests/unit/loader_test_support.h"

using namespace loader_test;

namespace {

TEST(ImageSizeAllowed, LimitsPixelsAndSidesNotTheShape)
{
    struct Case {
        // The pixel limit is 16384 * 16384 = 268435456. The 65535 by 4096 strip has 268431360,
        // just under it, while 65536 by 1 has few pixels and fails on its side alone. In 64 bits
        // INT32_MAX squared, about 4.6e18, still fits.
        int64_t width, height;
        int allowed;
        FailureCode cause;
    } cases[] = {
        {16384, 16384, 1, FailureNone},        // exactly the pixel limit
        {16385, 16384, 0, FailureTooLarge},    // one column more
        {65535, 4096, 1, FailureNone},         // a strip: long side, few pixels
        {65536, 1, 0, FailureTooLarge},        // past the side limit
        {6 * 16384, 16384, 0, FailureTooLarge},
        {1, 1, 1, FailureNone},
        {0, 5, 0, FailureDamaged},
        {5, -1, 0, FailureDamaged},
        {INT32_MAX, INT32_MAX, 0, FailureTooLarge},  // no overflow in the product
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Failure failure = {};
        EXPECT_EQ(ImageSizeAllowed(c.width, c.height, &failure), c.allowed);
        EXPECT_EQ(failure.code, c.cause);
    }
}

// The peak never falls, so memory touched and freed again between two readings still shows in
// their difference.
long PeakKilobytes()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Each of these loaded before, at 4 to 4.6 GB; now none allocates its image.
TEST(LoadImageFile, HugeHeadersOfEveryFormatAreTooLargeBeforeAnyAllocation)
{
    long before = PeakKilobytes();
    for (const huge_headers::HugeCase& c : huge_headers::AllFormats()) {
        SCOPED_TRACE(c.extension);
        TempFile file(std::string("huge.") + c.extension);
        ImageRecord image = {};
        Failure failure = {};
        EXPECT_EQ(LoadImageFile(file.Write(c.bytes), &image, &failure), 0);
        EXPECT_EQ(failure.code, FailureTooLarge);
        EXPECT_EQ(image.pixels, nullptr);
    }
    // The bound is 64 MB in kilobytes, for all formats together. One picture at the pixel limit,
    // at 4 bytes a pixel, would take 1 GB.
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
}

// Returns the path so that a table row can make its fifo while it is being built.
std::string Mkfifo(const TempFile& file)
{
    mkfifo(file.path.c_str(), 0600);
    return file.path;
}

TEST(LoadImageFile, RecordsTheCauseOfEachFailure)
{
    TempFile folder("folder.pgm"), fifo("fifo.pgm"), fifoBmp("fifo.bmp"), device("device.tga"), junk("junk.pgm"),
        gif("face.gif"), psb("large.psd"), dxt2("face.dds"), mapped("mapped.tga"), jpegBmp("jpeg.bmp");
    ASSERT_EQ(mkdir(folder.path.c_str(), 0700), 0);
    // The link gives a device an image extension, so the kind of file has to decide, not the name.
    ASSERT_EQ(symlink("/dev/null", device.path.c_str()), 0);
    Bytes psbBytes = huge_headers::Psd();
    // Version 2 at offset 4 marks a large-document PSD.
    huge_headers::Be(&psbBytes, 4, 2, 2);
    Bytes dxt2Bytes = huge_headers::Dds();
    memcpy(&dxt2Bytes[84], "DXT2", 4);
    // An 18-byte TGA header and 4 bytes more. Width and height stay zero, yet the cause expected
    // is the unsupported type, not damage.
    Bytes mappedBytes(18 + 4, 0);
    mappedBytes[1] = 1;  // a colour map, type 1
    mappedBytes[2] = 1;
    Bytes jpegBytes = huge_headers::Bmp();
    // At 4 by 4 the size limit cannot be the cause, which leaves the compression field at offset
    // 30.
    huge_headers::Le(&jpegBytes, 18, 4, 4);
    huge_headers::Le(&jpegBytes, 22, 4, 4);
    huge_headers::Le(&jpegBytes, 30, 4, 4);  // JPEG inside
    TempFile bareFolder("folder");
    ASSERT_EQ(mkdir(bareFolder.path.c_str(), 0700), 0);
    // Each cause with the words both programs show after the file's name.
    struct Case {
        // A string of its own, since some rows are built from temporaries.
        std::string path;
        FailureCode cause;
        const char* text;
    } cases[] = {
        {"/nonexistent/face.pgm", FailureNotFound, "no such file"},
        {folder.path, FailureNotRegular, "not a regular file"},
        {Mkfifo(fifo), FailureNotRegular, "not a regular file"},  // refused, not waited on for a writer
        {Mkfifo(fifoBmp), FailureNotRegular, "not a regular file"},
        {device.path, FailureNotRegular, "not a regular file"},
        // Without an image extension a folder or a device is still what it is.
        {bareFolder.path, FailureNotRegular, "not a regular file"},
        {"/dev/zero", FailureNotRegular, "not a regular file"},
        {"/nonexistent/face.gif", FailureNotFound, "no such file"},
        {junk.Write(std::string("P5\nno size")), FailureDamaged, "damaged or truncated"},
        {gif.Write(std::string("GIF89a")), FailureUnsupported, "unsupported format"},
        {psb.Write(psbBytes), FailureUnsupported, "unsupported format"},
        {dxt2.Write(dxt2Bytes), FailureUnsupported, "unsupported format"},
        {mapped.Write(mappedBytes), FailureUnsupported, "unsupported format"},
        {jpegBmp.Write(jpegBytes), FailureUnsupported, "unsupported format"},
        {"", FailureEmptyName, "the name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ImageRecord image = {};
        Failure failure = {};
        EXPECT_EQ(LoadImageFile(c.path.c_str(), &image, &failure), 0);
        EXPECT_EQ(failure.code, c.cause);
        EXPECT_STREQ(FailureText(failure).text, c.text);
        EXPECT_EQ(image.pixels, nullptr);
        FloatImage floats = {};
        Failure floatFailure = {};
        EXPECT_EQ(LoadFloatImageFile(c.path.c_str(), &floats, &floatFailure), 0);
        EXPECT_EQ(floatFailure.code, c.cause) << "as a float picture";
    }
    rmdir(bareFolder.path.c_str());
    rmdir(folder.path.c_str());
}

// The dispatch reads the whole path: only the file name's length is the
// file system's business.
TEST(LoadImageFile, PathsPastTheFieldLengthLoad)
{
    TempFile top("deep");
    std::string path = top.path;
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    std::vector<std::string> folders;
    // Each round adds 61 characters, so the loop ends with a path of 400 to 460, while each
    // folder's name stays short.
    while (path.size() < 400) {
        path += "/" + std::string(60, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        folders.push_back(path);
    }
    std::string face = path + "/sky.v2_FR.pgm";
    TempFile::WriteAt(face, "P5\n2 1\n255\nAB");
    ImageRecord image = {};
    EXPECT_EQ(LoadImageFile(face.c_str(), &image, nullptr), 1);
    ExpectLoadedRecord(image, 2, 1);
    ReleaseImage(&image);
    unlink(face.c_str());
    // Deepest first, after the file is gone, because rmdir takes only empty folders.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) rmdir(it->c_str());
    rmdir(top.path.c_str());
}

}  // namespace
