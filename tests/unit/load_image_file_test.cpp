#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "image/load_image_file.h"
#include "tests/unit/loader_test_support.h"

using namespace loader_test;

namespace {

const std::string kPgm = "P5\n2 1\n255\nAB";

// A record full of marks, to show which loads did not touch it.
ImageRecord MarkedRecord()
{
    ImageRecord image;
    memset(&image, 0, sizeof image);
    image.width = 77;
    image.height = 78;
    image.byteSize = 79;
    return image;
}

TEST(LoadImageFile, PicksTheLoaderByEverythingAfterTheLastDotIgnoringCase)
{
    struct Case {
        const char* name;
        int result;
    } cases[] = {
        {"face.pgm", 1},     {"face.PGM", 1},     {"face.Pbm", 1},      {"face.ppm", 1},
        {".pgm", 1},         {"face.pgm.bak", 0}, {"my.face.pgm", 1},   {"face.", 0},
        {"face", 0},         {"face.gif", 0},     {"face.pg", 0},       {"face.pgmx", 0},
        {"sky.v2_TP.pgm", 1}, {"face.pgm.", 0},   {"face..pgm", 1},     {"face.pgm.pgmx", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile folder("dispatch");
        ASSERT_EQ(scratch::MakeFolder(folder.path), 0);
        std::string path = folder.path + "/" + c.name;
        TempFile::WriteAt(path, kPgm);
        ImageRecord image = MarkedRecord();
        ASSERT_EQ(LoadImageFile(path.c_str(), &image, nullptr), c.result);
        if (c.result) {
            ExpectLoadedRecord(image, 2, 1);
            ReleaseImage(&image);
        } else {
            // Refused by its name: nothing opened, the record untouched.
            EXPECT_EQ(image.width, 77);
            EXPECT_EQ(image.byteSize, 79u);
        }
        unlink(path.c_str());
        rmdir(folder.path.c_str());
    }
}

TEST(LoadImageFile, LooksForTheDotInTheFileNameOnly)
{
    TempFile folder("img.pgm");
    ASSERT_EQ(scratch::MakeFolder(folder.path), 0);
    std::string plain = folder.path + "/face";
    TempFile::WriteAt(plain, kPgm);
    ImageRecord image = MarkedRecord();
    EXPECT_EQ(LoadImageFile(plain.c_str(), &image, nullptr), 0);
    EXPECT_EQ(image.width, 77);
    unlink(plain.c_str());
    rmdir(folder.path.c_str());

    // "\" separates too: the name is "face.PGM", while the file is opened by
    // the whole path, which on Linux names one file with a "\" in it and on
    // Windows the file face.PGM in a folder ending in "dir.tga".
    TempFile named("dir.tga\\face.PGM");
#if defined(_WIN32)
    const std::string namedFolder = named.path.substr(0, named.path.rfind('\\'));
    ASSERT_EQ(scratch::MakeFolder(namedFolder), 0);
#endif
    TempFile::WriteAt(named.path, kPgm);
    EXPECT_EQ(LoadImageFile(named.path.c_str(), &image, nullptr), 1);
    ExpectLoadedRecord(image, 2, 1);
    ReleaseImage(&image);
#if defined(_WIN32)
    unlink(named.path.c_str());
    rmdir(namedFolder.c_str());
#endif
}

TEST(LoadImageFile, RefusesEmptyAndSeparatorOnlyPaths)
{
    ImageRecord image = MarkedRecord();
    EXPECT_EQ(LoadImageFile(nullptr, &image, nullptr), 0);
    EXPECT_EQ(LoadImageFile("", &image, nullptr), 0);
    EXPECT_EQ(LoadImageFile("\\", &image, nullptr), 0);
    EXPECT_EQ(LoadImageFile("//", &image, nullptr), 0);
    EXPECT_EQ(image.width, 77);
}

TEST(LoadImageFile, MissingAndUnreadableFilesFailWithAnEmptyRecord)
{
    for (const char* name : {"missing.pgm", "missing.psd", "missing.tga", "missing.pcx", "missing.dds",
                             "missing.bmp"}) {
        SCOPED_TRACE(name);
        ImageRecord image = MarkedRecord();
        std::string path = std::string("/nonexistent/") + name;
        EXPECT_EQ(LoadImageFile(path.c_str(), &image, nullptr), 0);
        EXPECT_EQ(image.pixels, nullptr);
    }
    // Bytes of no format under every extension fail cleanly (this holds for
    // a real BMP loader too); and no load leaves a file open.
    int before = OpenFileCount();
    for (const char* name : {"junk.pgm", "junk.psd", "junk.tga", "junk.pcx", "junk.dds", "junk.bmp"}) {
        SCOPED_TRACE(name);
        TempFile file(name);
        ImageRecord image = {};
        EXPECT_EQ(LoadImageFile(file.Write(std::string("\x01", 1)), &image, nullptr), 0);
        EXPECT_EQ(image.pixels, nullptr);
        ReleaseImage(&image);
    }
    EXPECT_EQ(OpenFileCount(), before);
}

TEST(LoadImageFile, ReachesThePsdLoader)
{
    ImageRecord image = {};
    TempFile file("face.PsD");
    Bytes psd = ReadFixture(DataPath("psd/grey-raw.psd"));
    ASSERT_FALSE(psd.empty());
    ASSERT_EQ(LoadImageFile(file.Write(psd), &image, nullptr), 1);
    ExpectLoadedRecord(image, 17, 13);
    ReleaseImage(&image);
}

}  // namespace
