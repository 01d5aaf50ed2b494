#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "app/app_settings.h"
#include "app/startup_dir.h"
#include "app/text_fields.h"

namespace {

struct FolderCase {
    const char* programPath;
    const char* folder;
    const char* why;
};

TEST(StartupDir, FolderOfProgramPath)
{
    const FolderCase cases[] = {
        {"/usr/local/bin/lumivex", "/usr/local/bin/", "the root is kept"},
        {"/lumivex", "/", "a program in the root"},
        {"//opt//lumivex//lumivex", "/opt/lumivex/", "empty pieces are skipped"},
        {"/opt/app/", "/opt/", "a trailing slash ends in an empty piece, skipped"},
        {"lumivex", "", "no folder at all"},
        {"build/bin/lumivex", "build/bin/", "a relative path stays relative"},
    };
    for (const FolderCase& c : cases) {
        char folder[FIELD_SIZE];
        memset(folder, 'x', sizeof folder);
        ProgramFolderOf(c.programPath, folder);
        EXPECT_STREQ(c.folder, folder) << c.why;
    }
}

TEST(StartupDir, FallsBackToCurrentDirectoryWithOneSlash)
{
    char saved[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    const char* directories[][2] = {{"/", "/"}, {"/tmp", "/tmp/"}};
    for (auto& d : directories) {
        ASSERT_EQ(0, chdir(d[0]));
        char folder[FIELD_SIZE];
        StartupDirFrom("", 0, folder);
        EXPECT_STREQ(d[1], folder);
        // A path that filled the whole buffer may be cut, so it is not used either.
        std::string full(FIELD_SIZE - 1, 'a');
        full[0] = '/';
        StartupDirFrom(full.c_str(), FIELD_SIZE, folder);
        EXPECT_STREQ(d[1], folder);
    }
    ASSERT_EQ(0, chdir(saved));
}

TEST(StartupDir, InitUsesThisProgramsFolder)
{
    InitStartupDir();
    char self[PATH_MAX] = {0};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string expected(self);
    expected.erase(expected.rfind('/') + 1);
    EXPECT_EQ(expected, std::string(startupDir));
}

}  // namespace
