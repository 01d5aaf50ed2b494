/*
 * Runs the Win32-style file and path calls against a real POSIX file system. The tests build their
 * scratch folders with POSIX calls and take the expected paths from realpath, so the answers come
 * from outside the code under test. The current directory belongs to the whole process, so the
 * test that changes it notes the starting folder first and goes back at the end.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32_api.h"

namespace {

std::string MakeScratchFolder()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array. A failure
    // becomes an empty string, which the callers assert against.
    char pattern[] = "/tmp/lumivex-kernel-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

HANDLE OpenToTest(const std::string& path)
{
    // Access 0 asks neither to read nor to write, so the kind of path decides the result.
    return CreateFileA(path.c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(KernelFiles, OpenExistingSucceedsExactlyForRegularFiles)
{
    std::string folder = MakeScratchFolder();
    ASSERT_FALSE(folder.empty());
    std::string file = folder + "/face.tga";
    std::string unreadable = folder + "/locked.tga";
    std::string link = folder + "/link.tga";
    for (const std::string& path : {file, unreadable}) {
        int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    // With no permission bits, an open for reading would fail for an ordinary user.
    chmod(unreadable.c_str(), 0);
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

    struct Case {
        std::string path;
        int opens;
        const char* why;
    } cases[] = {
        {file, 1, "an existing file"},
        {unreadable, 1, "no access is asked, so permissions do not matter"},
        {link, 1, "a link to a file names that file"},
        {folder, 0, "a folder is no file"},
        {folder + "/missing.tga", 0, "a missing file"},
        {folder + "/face.tga/x", 0, "a path through a file"},
        {"", 0, "an empty path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        HANDLE handle = OpenToTest(c.path);
        EXPECT_EQ(handle != INVALID_HANDLE_VALUE, c.opens != 0);
        // Failure is reported as INVALID_HANDLE_VALUE, so a caller testing for null would miss it.
        EXPECT_NE(handle, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(handle));
        }
    }
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(CreateFileA(nullptr, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    // rmdir removes only an empty folder, so the entries go first.
    unlink(link.c_str());
    unlink(unreadable.c_str());
    unlink(file.c_str());
    rmdir(folder.c_str());
}

TEST(KernelFiles, ModuleFileNameIsTheProgramsOwnPathOrNothing)
{
    char expected[PATH_MAX];
    ASSERT_TRUE(realpath("/proc/self/exe", expected));
    char path[PATH_MAX];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_STREQ(path, expected);
    EXPECT_EQ(length, strlen(expected));
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, sizeof path), length);

    // A path cut to the buffer would name another folder: it fails instead.
    char small[8];
    // Filled with x, so a zero in the first byte can only come from the call.
    memset(small, 'x', sizeof small);
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 0u);
    EXPECT_EQ(small[0], 0);
    // The length leaves out the closing zero: a path of 20 characters fails with 20 bytes and fits
    // in 21.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, length), 0u);
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, length + 1), length);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST(KernelFiles, CurrentDirectoryIsReadAndSet)
{
    char start[PATH_MAX];
    DWORD startLength = GetCurrentDirectoryA(sizeof start, start);
    ASSERT_GT(startLength, 0u);
    EXPECT_EQ(startLength, strlen(start));

    std::string folder = MakeScratchFolder();
    ASSERT_FALSE(folder.empty());
    char resolved[PATH_MAX];
    // The folder may be reached through a link, while the current directory is reported with links
    // resolved.
    ASSERT_TRUE(realpath(folder.c_str(), resolved));
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    char now[PATH_MAX];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof now, now), strlen(resolved));
    EXPECT_STREQ(now, resolved);

    // Too small: the size needed, zero included, and the buffer untouched.
    char tiny[4] = "abc";
    // Success returns the length without the zero, so a result larger than the buffer tells the
    // caller it was too small.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), strlen(resolved) + 1);
    EXPECT_STREQ(tiny, "abc");

    EXPECT_FALSE(SetCurrentDirectoryA((folder + "/missing").c_str()));
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    EXPECT_FALSE(SetCurrentDirectoryA(nullptr));
    EXPECT_STREQ(now, resolved);
    // Leave the folder before removing it, or later tests in this process would start in a deleted
    // directory.
    ASSERT_TRUE(SetCurrentDirectoryA(start));
    rmdir(folder.c_str());
}

}  // namespace
