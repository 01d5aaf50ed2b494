#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/app_settings.h"
#include "app/startup_dir.h"
#include "app/text_fields.h"
#include "platform/path_separator.h"
#include "tests/unit/scratch_folder.h"

namespace {

// The cases are written with "/"; on Windows each becomes a backslash, the
// separator the program composes folders with there.
using scratch::Native;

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
#if defined(_WIN32)
        {"C:/lumivex.exe", "C:/", "a program at the root of a drive"},
        {"C:/Program Files/Lumivex/lumivex.exe", "C:/Program Files/Lumivex/", "a folder with a space"},
#endif
    };
    for (const FolderCase& c : cases) {
        char folder[FIELD_SIZE];
        memset(folder, 'x', sizeof folder);
        ProgramFolderOf(Native(c.programPath).c_str(), folder);
        EXPECT_EQ(Native(c.folder), std::string(folder)) << c.why;
    }
}

TEST(StartupDir, FallsBackToCurrentDirectoryWithOneSlash)
{
    char saved[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
#if defined(_WIN32)
    // A drive root already ends in its backslash: no second one is added.
    const std::string temp = scratch::TempRoot();
    const std::string directories[][2] = {{"C:\\", "C:\\"}, {temp, temp + "\\"}};
#else
    const std::string directories[][2] = {{"/", "/"}, {"/tmp", "/tmp/"}};
#endif
    for (auto& d : directories) {
        ASSERT_EQ(0, chdir(d[0].c_str()));
        char folder[FIELD_SIZE];
        StartupDirFrom("", 0, folder);
        EXPECT_EQ(d[1], std::string(folder));
        // A path that filled the whole buffer may be cut, so it is not used either.
        std::string full(FIELD_SIZE - 1, 'a');
        full[0] = PATH_SEPARATOR;
        StartupDirFrom(full.c_str(), FIELD_SIZE, folder);
        EXPECT_EQ(d[1], std::string(folder));
    }
    ASSERT_EQ(0, chdir(saved));
}

TEST(StartupDir, InitUsesThisProgramsFolder)
{
    InitStartupDir();
    std::string expected = scratch::ProgramPath();
    ASSERT_FALSE(expected.empty());
    expected.erase(expected.rfind(PATH_SEPARATOR) + 1);
    EXPECT_EQ(expected, std::string(startupDir));
}

// POSIX folders and $HOME: Linux only (on Windows the home folder is the
// profile's, %USERPROFILE%).
#if !defined(_WIN32)
// A folder the user cannot write (an installed copy's) gives way to the
// current directory, then to the home folder. Missing folders stand in for
// unwritable ones, which root could write all the same; the e2e run of an
// installed copy as another user shows the permission case.
TEST(StartupDir, UnwritableProgramFolderGivesWay)
{
    char saved[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    const char* savedHome = getenv("HOME");
    std::string oldHome = savedHome ? savedHome : "";
    char base[] = "/tmp/lumivex-startup-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(base));
    std::string home = std::string(base) + "/home", gone = std::string(base) + "/gone";
    ASSERT_EQ(0, mkdir(home.c_str(), 0700));
    struct {
        const char* program;   // the folder the program runs from
        const char* current;   // "" to run from a removed folder
        std::string homeDir;
        std::string expected;
        const char* why;
    } cases[] = {
        {base, "/", home, std::string(base), "a writable program folder stays (no slash added)"},
        {"/no/such/bin/", base, home, std::string(base) + "/", "the current directory"},
        {"/no/such/bin/", "", home, home + "/", "the home folder when the current one is gone"},
        {"/no/such/bin/", "", "/no/such/home", "/no/such/bin/", "nothing better: kept"},
    };
    for (auto& c : cases) {
        if (c.current[0]) {
            ASSERT_EQ(0, chdir(c.current));
        } else {
            ASSERT_EQ(0, mkdir(gone.c_str(), 0700));
            ASSERT_EQ(0, chdir(gone.c_str()));
            ASSERT_EQ(0, rmdir(gone.c_str()));
        }
        setenv("HOME", c.homeDir.c_str(), 1);
        char folder[FIELD_SIZE] = {0};
        strcpy(folder, c.program);
        WritableStartupDir(folder);
        EXPECT_EQ(c.expected, std::string(folder)) << c.why;
    }
    if (savedHome) setenv("HOME", oldHome.c_str(), 1);
    else unsetenv("HOME");
    ASSERT_EQ(0, chdir(saved));
    ASSERT_EQ(0, rmdir(home.c_str()));
    ASSERT_EQ(0, rmdir(base));
}
#endif

}  // namespace
