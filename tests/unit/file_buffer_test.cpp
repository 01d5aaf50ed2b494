#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "image/file_buffer.h"
#include "tests/unit/loader_test_support.h"

using namespace loader_test;

namespace {

TEST(FileBuffer, ReadsSucceedUpToTheEndAndNotOneBytePast)
{
    struct Case {
        uint32_t position;
        uint32_t count;
        int ok;
    } cases[] = {
        {0, 5, 1}, {0, 6, 0}, {5, 0, 1}, {5, 1, 0}, {4, 1, 1}, {4, 2, 0},
        {2, UINT32_MAX, 0},  // position + count wraps; it must not pass
        {6, 0, 0},           // a position set past the end fails every read
        {UINT32_MAX, 1, 0},
    };
    TempFile file("five.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " count " << c.count);
        FileBuffer buffer;
        ASSERT_EQ(buffer.ReadWholeFile(file.Write(std::string("abcde"))), 1);
        buffer.position = c.position;
        const unsigned char* bytes = buffer.ReadBytes(c.count);
        EXPECT_EQ(bytes != nullptr, c.ok == 1);
        EXPECT_EQ(buffer.position, c.ok ? c.position + c.count : c.position);
        if (bytes && c.count) {
            EXPECT_EQ(bytes, buffer.data + c.position);
        }
    }
}

TEST(FileBuffer, ReadsMultiByteValuesInBothByteOrders)
{
    TempFile file("values.bin");
    FileBuffer buffer;
    ASSERT_EQ(buffer.ReadWholeFile(file.Write(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})), 1);
    uint8_t u8 = 0;
    uint16_t le16 = 0, be16 = 0;
    uint32_t le32 = 0, be32 = 0;
    EXPECT_EQ(buffer.ReadU8(&u8), 1);
    EXPECT_EQ(buffer.ReadU16LE(&le16), 1);
    EXPECT_EQ(buffer.ReadU16BE(&be16), 1);
    EXPECT_EQ(buffer.ReadU32LE(&le32), 1);
    EXPECT_EQ(buffer.ReadU32BE(&be32), 1);
    EXPECT_EQ(u8, 1);
    EXPECT_EQ(le16, 0x0302);
    EXPECT_EQ(be16, 0x0405);
    EXPECT_EQ(le32, 0x09080706u);
    EXPECT_EQ(be32, 0x0A0B0C0Du);
    EXPECT_EQ(buffer.ReadU8(&u8), 0);  // at the end: nothing read, position kept
    EXPECT_EQ(buffer.position, 13u);
    buffer.position = 11;
    EXPECT_EQ(buffer.ReadU32BE(&be32), 0);
    EXPECT_EQ(buffer.position, 11u);
    EXPECT_EQ(buffer.ReadU16LE(&le16), 1);
    EXPECT_EQ(le16, 0x0D0C);
}

TEST(FileBuffer, ReadWholeFileTakesFilesAndRefusesTheRest)
{
    TempFile file("whole.bin");
    FileBuffer buffer;
    ASSERT_EQ(buffer.ReadWholeFile(file.Write(std::string("xyz"))), 1);
    EXPECT_EQ(buffer.size, 3u);
    EXPECT_EQ(memcmp(buffer.data, "xyz", 3), 0);
    buffer.position = 2;

    // A file that does not open leaves the buffer as it was.
    EXPECT_EQ(buffer.ReadWholeFile("/nonexistent/folder/file.tga"), 0);
    EXPECT_EQ(buffer.size, 3u);
    EXPECT_EQ(buffer.position, 2u);
    EXPECT_EQ(buffer.ReadWholeFile(nullptr), 0);

    // An empty file reads; the first read of a loader then fails.
    TempFile empty("empty.bin");
    ASSERT_EQ(buffer.ReadWholeFile(empty.Write(Bytes())), 1);
    EXPECT_EQ(buffer.size, 0u);
    EXPECT_EQ(buffer.position, 0u);
    EXPECT_EQ(buffer.ReadBytes(1), nullptr);

    // A folder opens on Linux but has no bytes to give; on Windows it does not
    // open at all, which leaves the buffer as it was.
    TempFile folder("folder.tga");
    ASSERT_EQ(scratch::MakeFolder(folder.path), 0);
    EXPECT_EQ(buffer.ReadWholeFile(folder.path.c_str()), 0);
#if !defined(_WIN32)
    EXPECT_EQ(buffer.data, nullptr);
#endif
    EXPECT_EQ(buffer.size, 0u);
    rmdir(folder.path.c_str());

    int before = OpenFileCount();
    EXPECT_EQ(buffer.ReadWholeFile(file.path.c_str()), 1);
    EXPECT_EQ(buffer.ReadWholeFile("/nonexistent/file"), 0);
    EXPECT_EQ(OpenFileCount(), before);
    buffer.Reset();
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
    EXPECT_EQ(buffer.position, 0u);
}

TEST(FileNameFromPath, TakesTheLastPieceBetweenEitherSeparator)
{
    std::string longName(255, 'n');
    struct Case {
        std::string path;
        int result;
        std::string name;  // "untouched" when name must keep its old text
    } cases[] = {
        {"C:\\faces\\sky_FR.bmp", 1, "sky_FR.bmp"},
        {"faces/sky.tga/", 1, "sky.tga"},
        {"/home//me\\faces/x.psd", 1, "x.psd"},
        {"face.pgm", 1, "face.pgm"},
        {"\\\\", 1, "untouched"},
        {"///", 1, "untouched"},
        {"", 0, "untouched"},
        {"dir/" + longName, 1, std::string(251, 'n')},  // the path is cut at 255 characters
        {longName, 1, longName},
        {longName + "/tail", 1, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        char name[256];
        strcpy(name, "untouched");
        EXPECT_EQ(FileNameFromPath(name, c.path.c_str()), c.result);
        EXPECT_EQ(std::string(name), c.name);
    }
    char name[256] = "untouched";
    EXPECT_EQ(FileNameFromPath(name, nullptr), 0);
    EXPECT_EQ(FileNameFromPath(nullptr, "a/b"), 0);
    EXPECT_STREQ(name, "untouched");
}

}  // namespace
