#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "image/blank_dib.h"
#include "image/bmp_writer.h"

namespace {

typedef std::vector<unsigned char> Bytes;

std::string ReadFile(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return "<missing>";
    std::string data;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, n);
    fclose(file);
    return data;
}

void PutFile(const std::string& path, const std::string& data, mode_t mode = 0644)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(data.data(), 1, data.size(), file);
    fclose(file);
    chmod(path.c_str(), mode);
}

std::vector<std::string> List(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct TempFolder {
    std::string path;
    TempFolder()
    {
        char name[] = "/tmp/lumivex-bmp-XXXXXX";
        path = mkdtemp(name) ? name : "";
        chmod(path.c_str(), 0755);  // reachable by the unprivileged child below
    }
    ~TempFolder() { (void)!system(("rm -rf '" + path + "'").c_str()); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

BITMAP Describe(HBITMAP bitmap)
{
    BITMAP d = {};
    GetObjectA(bitmap, sizeof d, &d);
    return d;
}

// Every pixel gets its own colour: blue x, green y, red 200.
HBITMAP Pattern(int width, int height)
{
    HBITMAP bitmap = CreateBlankDib(width, height);
    BITMAP d = Describe(bitmap);
    unsigned char* bits = static_cast<unsigned char*>(d.bmBits);
    for (int row = 0; row < height; row++)  // stored rows, bottom row first
        for (int x = 0; x < width; x++) {
            unsigned char* p = bits + row * d.bmWidthBytes + 3 * x;
            p[0] = (unsigned char)x, p[1] = (unsigned char)row, p[2] = 200;
        }
    return bitmap;
}

// Owns a bitmap for the length of a test, so one that stops at a failed
// assertion still frees it.
struct OwnedBitmap {
    HBITMAP handle;
    explicit OwnedBitmap(HBITMAP bitmap) : handle(bitmap) {}
    ~OwnedBitmap()
    {
        if (handle) DeleteObject(handle);
    }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    operator HBITMAP() const { return handle; }
};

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
    EXPECT_EQ(d.bmWidthBytes, 16);
    const unsigned char* bits = static_cast<unsigned char*>(d.bmBits);
    EXPECT_TRUE(std::all_of(bits, bits + 16 * 3, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(DeleteObject(bitmap)) << "nothing keeps it selected";
    EXPECT_EQ(CreateBlankDib(0, 3), nullptr);
    EXPECT_EQ(CreateBlankDib(3, -3), nullptr);
}

TEST(WriteBmpFile, LaysOutHeadersAndPaddedRowsForEachWidth)
{
    TempFolder folder;
    struct Case {
        int width, height;
        uint32_t rowSize;
    } cases[] = {{512, 512, 1536}, {511, 2, 1536}, {1, 3, 4}, {2, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        OwnedBitmap bitmap(Pattern(c.width, c.height));
        std::string path = folder / "out.bmp";
        ASSERT_EQ(WriteBmpFile(path.c_str(), bitmap), 1);
        std::string file = ReadFile(path);
        uint32_t imageSize = c.rowSize * c.height;
        ASSERT_EQ(file.size(), 54 + imageSize);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(Le32(file, 2), 54 + imageSize);
        EXPECT_EQ(Le32(file, 6), 0u) << "reserved";
        EXPECT_EQ(Le32(file, 10), 54u);
        EXPECT_EQ(Le32(file, 14), 40u);
        EXPECT_EQ(Le32(file, 18), (uint32_t)c.width);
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
            EXPECT_EQ((unsigned char)file[start + 1], (unsigned char)row) << "rows bottom-up";
            for (uint32_t pad = 3 * c.width; pad < c.rowSize; pad++)
                EXPECT_EQ(file[start + pad], 0) << "padding of row " << row;
        }
    }
}

// ImageMagick reads the file independently of our layout code.
TEST(WriteBmpFile, ReadsBackUprightInImageMagick)
{
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick is not installed";
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(3, 2));
    std::string path = folder / "pattern.bmp";
    ASSERT_EQ(WriteBmpFile(path.c_str(), bitmap), 1);
    std::string raw = folder / "pattern.rgb";
    ASSERT_EQ(system(("/usr/bin/convert '" + path + "' 'rgb:" + raw + "'").c_str()), 0);
    // Top row first in RGB: the top row is stored row 1.
    const unsigned char expected[] = {200, 1, 0, 200, 1, 1, 200, 1, 2,
                                      200, 0, 0, 200, 0, 1, 200, 0, 2};
    EXPECT_EQ(ReadFile(raw), std::string((const char*)expected, sizeof expected));
}

TEST(WriteBmpFile, RefusesMissingPathBitmapOrPixels)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(2, 2));
    EXPECT_EQ(WriteBmpFile(nullptr, bitmap), 0);
    EXPECT_EQ(WriteBmpFile("", bitmap), 0);
    std::string path = folder / "x.bmp";
    EXPECT_EQ(WriteBmpFile(path.c_str(), nullptr), 0);
    // A memory DC's default bitmap describes itself without pixel memory.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ defaultBitmap = SelectObject(dc, bitmap);
    EXPECT_EQ(WriteBmpFile(path.c_str(), (HBITMAP)defaultBitmap), 0);
    SelectObject(dc, defaultBitmap);
    DeleteDC(dc);
    // A 32-bit bitmap would be written with the wrong row layout.
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP wide = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(WriteBmpFile(path.c_str(), wide), 0);
    EXPECT_TRUE(List(folder.path).empty());
    DeleteObject(wide);
}

TEST(WriteBmpFile, ReplacesAnExistingFileKeepingItsPermissionsAndLinks)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(4, 4));
    std::string path = folder / "old.bmp";
    PutFile(path, "old contents", 0640);
    ASSERT_EQ(WriteBmpFile(path.c_str(), bitmap), 1);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(path).size(), 54u + 12 * 4);

    mode_t mask = umask(022);
    umask(mask);
    std::string fresh = folder / "new.bmp";
    ASSERT_EQ(WriteBmpFile(fresh.c_str(), bitmap), 1);
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask) << "as fopen would create it";

    // Through a symbolic link the file it names is rewritten; the link stays.
    std::string link = folder / "link.bmp";
    ASSERT_EQ(symlink("old.bmp", link.c_str()), 0);
    PutFile(path, "old contents", 0640);
    ASSERT_EQ(WriteBmpFile(link.c_str(), bitmap), 1);
    struct stat linkInfo;
    ASSERT_EQ(lstat(link.c_str(), &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
    EXPECT_EQ(ReadFile(path).size(), 54u + 12 * 4);
    EXPECT_EQ(List(folder.path), (std::vector<std::string>{"link.bmp", "new.bmp", "old.bmp"}));
}

TEST(WriteBmpFile, FailsWithoutAFolderOrOverAFolder)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(2, 2));
    std::string missing = folder / "no/such/folder/out.bmp";
    EXPECT_EQ(WriteBmpFile(missing.c_str(), bitmap), 0);
    ASSERT_EQ(mkdir((folder / "taken.bmp").c_str(), 0755), 0);
    EXPECT_EQ(WriteBmpFile((folder / "taken.bmp").c_str(), bitmap), 0);
    EXPECT_EQ(List(folder.path), std::vector<std::string>{"taken.bmp"});
    EXPECT_TRUE(List(folder / "taken.bmp").empty());
}

// Runs the write in a child process, so limits and identities set for it
// stay out of the test program; the child's exit code is the result.
int WriteInChild(const std::string& path, HBITMAP bitmap, const std::function<void()>& setUp)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setUp();
        _exit(WriteBmpFile(path.c_str(), bitmap) == 1 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WriteBmpFile, AFullDiskLeavesTheOldFileAndNoStrayFile)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(64, 64));
    std::string path = folder / "out.bmp";
    PutFile(path, "previous frame");
    // The file size limit stops writes as a full disk does (it binds root too).
    int result = WriteInChild(path, bitmap, [] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(path), "previous frame");
    EXPECT_EQ(List(folder.path), std::vector<std::string>{"out.bmp"});
}

TEST(WriteBmpFile, AnAlwaysFullDeviceIsWrittenInPlaceNeverReplaced)
{
    struct stat before;
    if (stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode))
        GTEST_SKIP() << "this machine has no /dev/full device";
    OwnedBitmap bitmap(Pattern(64, 64));
    std::vector<std::string> devices = List("/dev");
    EXPECT_EQ(WriteBmpFile("/dev/full", bitmap), 0);
    struct stat after;
    ASSERT_EQ(stat("/dev/full", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(List("/dev"), devices);
}

TEST(WriteBmpFile, AnUnwritableFolderLeavesTheOldFileAndNoStrayFile)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(8, 8));
    std::string locked = folder / "locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    std::string path = locked + "/out.bmp";
    // The file itself is writable; only the folder is not.
    PutFile(path, "previous frame", 0666);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    // Root writes through folder permissions, so the write runs as nobody.
    int result = WriteInChild(path, bitmap, [] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    });
    ASSERT_NE(result, 2) << "could not drop root for the child";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(path), "previous frame");
    EXPECT_EQ(List(locked), std::vector<std::string>{"out.bmp"});
    chmod(locked.c_str(), 0755);
}

TEST(WriteBmpFile, AReadOnlyFileIsNotReplaced)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(2, 2));
    ASSERT_EQ(chmod(folder.path.c_str(), 0777), 0);
    std::string path = folder / "out.bmp";
    PutFile(path, "keep", 0444);
    // The folder would let the file be replaced; the file's own mode forbids
    // rewriting it, which root would ignore.
    int result = WriteInChild(path, bitmap, [] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    });
    ASSERT_NE(result, 2) << "could not drop root for the child";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(path), "keep");
    EXPECT_EQ(List(folder.path), std::vector<std::string>{"out.bmp"});
}

}  // namespace
