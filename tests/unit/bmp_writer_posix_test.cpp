// The BMP writer's POSIX cases: permissions and links kept, full disks and
// devices, unwritable folders and files, run as another user in a child.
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
#include "tests/unit/scratch_folder.h"
#include "tests/unit/bmp_writer_pattern.h"

namespace {

using namespace bmp_writer_test;

typedef std::vector<unsigned char> Bytes;

using scratch::ReadFile;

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

// ImageMagick reads the file independently of our layout code.
TEST(WriteBmpFile, ReadsBackUprightInImageMagick)
{
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick is not installed";
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(3, 2));
    std::string path = folder / "pattern.bmp";
    ASSERT_EQ(WriteBmpFile(path.c_str(), bitmap, nullptr), 1);
    std::string raw = folder / "pattern.rgb";
    ASSERT_EQ(system(("/usr/bin/convert '" + path + "' 'rgb:" + raw + "'").c_str()), 0);
    // Top row first in RGB: the top row is stored row 1.
    const unsigned char expected[] = {200, 1, 0, 200, 1, 1, 200, 1, 2,
                                      200, 0, 0, 200, 0, 1, 200, 0, 2};
    EXPECT_EQ(ReadFile(raw), std::string((const char*)expected, sizeof expected));
}

TEST(WriteBmpFile, ReplacesAnExistingFileKeepingItsPermissionsAndLinks)
{
    TempFolder folder;
    OwnedBitmap bitmap(Pattern(4, 4));
    std::string path = folder / "old.bmp";
    PutFile(path, "old contents", 0640);
    ASSERT_EQ(WriteBmpFile(path.c_str(), bitmap, nullptr), 1);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(path).size(), 54u + 12 * 4);

    mode_t mask = umask(022);
    umask(mask);
    std::string fresh = folder / "new.bmp";
    ASSERT_EQ(WriteBmpFile(fresh.c_str(), bitmap, nullptr), 1);
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask) << "as fopen would create it";

    // Through a symbolic link the file it names is rewritten; the link stays.
    std::string link = folder / "link.bmp";
    ASSERT_EQ(symlink("old.bmp", link.c_str()), 0);
    PutFile(path, "old contents", 0640);
    ASSERT_EQ(WriteBmpFile(link.c_str(), bitmap, nullptr), 1);
    struct stat linkInfo;
    ASSERT_EQ(lstat(link.c_str(), &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
    EXPECT_EQ(ReadFile(path).size(), 54u + 12 * 4);
    EXPECT_EQ(List(folder.path), (std::vector<std::string>{"link.bmp", "new.bmp", "old.bmp"}));
}

// Runs the write in a child process, so limits and identities set for it
// stay out of the test program; the child's exit code is the result.
int WriteInChild(const std::string& path, HBITMAP bitmap, const std::function<void()>& setUp)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setUp();
        _exit(WriteBmpFile(path.c_str(), bitmap, nullptr) == 1 ? 1 : 0);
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
    EXPECT_EQ(WriteBmpFile("/dev/full", bitmap, nullptr), 0);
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
