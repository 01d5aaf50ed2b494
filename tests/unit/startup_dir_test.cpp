#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/app_settings.h"
#include "app/installed_copy_folder.h"
#include "app/startup_dir.h"
#include "app/text_fields.h"
#include "platform/install_places.h"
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

// Which folders are the system's and which programs were installed, in the
// system's own names.
TEST(StartupDir, SystemFoldersAndInstalledPrograms)
{
    struct { const char* folder; int system; } folders[] = {
#if defined(_WIN32)
        {"C:\\Windows", 1}, {"c:/windows/system32/", 1}, {"C:\\Program Files\\Lumivex", 1},
        {"C:\\ProgramData\\x", 1}, {"C:\\WindowsApps2", 0}, {"C:\\Users\\me\\Pictures", 0},
        {"C:\\", 0}, {"", 0},
#else
        {"/", 1}, {"/usr", 1}, {"/usr/", 1}, {"/usr/local/bin", 1}, {"/etc/x", 1}, {"/opt", 1},
        {"/sbin", 1}, {"/usrx", 0}, {"/optional/x", 0}, {"/tmp", 0}, {"/home/me", 0}, {"usr", 0}, {"", 0},
#endif
    };
#if defined(_WIN32)
    // Wine and Windows name the same folders; the test takes them from the environment it runs in.
    SetEnvironmentVariableA("SystemRoot", "C:\\Windows");
    SetEnvironmentVariableA("ProgramFiles", "C:\\Program Files");
    SetEnvironmentVariableA("ProgramData", "C:\\ProgramData");
#endif
    for (auto& c : folders) EXPECT_EQ(c.system, InSystemFolder(c.folder)) << c.folder;
#if defined(_WIN32)
    SetEnvironmentVariableA("LOCALAPPDATA", "C:\\Users\\me\\AppData\\Local");
    EXPECT_EQ(1, InstalledProgram("C:\\Program Files\\Lumivex\\lumivex.exe"));
    EXPECT_EQ(1, InstalledProgram("C:\\Users\\me\\AppData\\Local\\Programs\\Lumivex\\lumivex.exe"));
    EXPECT_EQ(0, InstalledProgram("C:\\Users\\me\\Downloads\\lumivex\\lumivex.exe")) << "an unpacked copy";
#else
    EXPECT_EQ(1, InstalledProgram("/usr/bin/lumivex"));
    EXPECT_EQ(1, InstalledProgram("/opt/lumivex/lumivex"));
    EXPECT_EQ(0, InstalledProgram("/home/me/src/lumivex/build/bin/lumivex")) << "a build folder";
#endif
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

// An installed copy starts in the current folder when it is the user's own,
// else in the home folder, whoever runs it (root may write /usr/bin); a copy
// in its build folder is left to the rule above. Prefixes in a scratch
// folder stand for /usr: a copy there is installed by its desktop entry.
TEST(StartupDir, InstalledCopyStartsInTheUsersFolder)
{
    char saved[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    const char* savedHome = getenv("HOME");
    std::string oldHome = savedHome ? savedHome : "";
    scratch::Folder base("lumivex-installed");
    ASSERT_FALSE(base.path.empty());
    std::string prefix = base.path + "/prefix", bin = prefix + "/bin", work = base.path + "/work",
                home = base.path + "/home", local = home + "/.local/bin", build = base.path + "/build/bin";
    for (const std::string& folder : {prefix, bin, prefix + "/share", prefix + "/share/applications", work, home,
                                      home + "/.local", local, base.path + "/build", build})
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700)) << folder;
    FILE* entry = fopen((prefix + "/share/applications/lumivex.desktop").c_str(), "w");
    ASSERT_NE(nullptr, entry);
    fclose(entry);
    struct {
        std::string program;
        std::string current;
        std::string homeDir;
        int installed;
        std::string expected;
        const char* why;
    } cases[] = {
        {bin + "/lumivex", work, home, 1, work + "/", "the user's current folder"},
        {bin + "/lumivex", "/usr", home, 1, home + "/", "a system folder gives way to home"},
        {bin + "/lumivex", "/", home, 1, home + "/", "so does the root"},
        {bin + "/lumivex", bin, home, 1, home + "/", "the program's own folder, writable or not"},
        {local + "/lumivex", local, home, 1, home + "/", "a copy in ~/.local/bin is installed"},
        {"/usr/bin/lumivex", work, home, 1, work + "/", "installed by the system"},
        {bin + "/lumivex", "/usr", base.path + "/no-home", 0, "unchanged", "no folder will do"},
        {build + "/lumivex", work, home, 0, "unchanged", "a build folder keeps its own rule"},
        {bin + "/other", work, home, 0, "unchanged", "no desktop entry of that name: not installed"},
    };
    for (auto& c : cases) {
        ASSERT_EQ(0, chdir(c.current.c_str()));
        setenv("HOME", c.homeDir.c_str(), 1);
        char folder[FIELD_SIZE] = "unchanged";
        EXPECT_EQ(c.installed, InstalledCopyStartupDir(c.program.c_str(), folder)) << c.why;
        EXPECT_EQ(c.expected, std::string(folder)) << c.why;
    }
    if (savedHome) setenv("HOME", oldHome.c_str(), 1);
    else unsetenv("HOME");
    ASSERT_EQ(0, chdir(saved));
}
#endif

}  // namespace
