#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/app_settings.h"
#include "app/centered_position.h"
#include "image/file_exists.h"
#include "app/startup_dir.h"
#include "app/text_fields.h"
#include "app/window_placement.h"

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

TEST(AppSettings, DefaultOutputPathIsWholeOrEmpty)
{
    char saved[FIELD_SIZE];
    memcpy(saved, startupDir, sizeof saved);
    const size_t name = strlen("Untitled.bmp");
    for (size_t length : {FIELD_SIZE - 1 - name, FIELD_SIZE - name, (size_t)FIELD_SIZE - 1}) {
        std::string folder(length, 'd');
        folder[0] = '/';
        memcpy(startupDir, folder.c_str(), length + 1);
        AppSettings settings;
        std::string expected = length + name < FIELD_SIZE ? folder + "Untitled.bmp" : "";
        EXPECT_EQ(expected, std::string(settings.outputPath)) << "folder of " << length;
        EXPECT_EQ(folder, std::string(settings.saveDir));
    }
    memcpy(startupDir, saved, sizeof saved);
}

TEST(TextFields, RefuseWhatDoesNotFit)
{
    char field[FIELD_SIZE] = "old";
    std::string longest(FIELD_SIZE - 1, 'p'), tooLong(FIELD_SIZE, 'p');
    EXPECT_EQ(0, StoreFieldText(field, tooLong.c_str()));
    EXPECT_STREQ("old", field);
    EXPECT_EQ(1, StoreFieldText(field, longest.c_str()));
    EXPECT_EQ(longest, std::string(field));
    // No room left for the slash: the folder is kept as it is.
    EndWithSlash(field);
    EXPECT_EQ(longest, std::string(field));
    StoreFieldText(field, "/home/me");
    EndWithSlash(field);
    EXPECT_STREQ("/home/me/", field);
    EndWithSlash(field);
    EXPECT_STREQ("/home/me/", field);
    field[0] = 0;
    EndWithSlash(field);
    EXPECT_STREQ("", field);
}

TEST(TextFields, PickedFolderThroughALinkIntoADeepFolder)
{
    char saved[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    char base[] = "/tmp/lumivex-picked-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(base));
    std::string deep = base;
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(0, mkdir(deep.c_str(), 0700));
    }
    std::string link = std::string(base) + "/link";
    ASSERT_EQ(0, symlink(deep.c_str(), link.c_str()));
    ASSERT_EQ(0, chdir(link.c_str()));  // where a picker leaves the process
    char field[FIELD_SIZE] = "/old/";
    EXPECT_EQ(1, StorePickedFolder(field, (link + "/sky_TP.tga").c_str()));
    EXPECT_EQ(link + "/", std::string(field)) << "the real folder's name is too long to store";
    ASSERT_EQ(0, chdir(base));
    EXPECT_EQ(1, StorePickedFolder(field, (link + "/sky_TP.tga").c_str()));
    EXPECT_EQ(std::string(base) + "/", std::string(field)) << "the current directory when it fits";
    ASSERT_EQ(0, chdir(saved));
    std::string remove = std::string("rm -rf ") + base;
    ASSERT_EQ(0, system(remove.c_str()));
}

TEST(FileExists, OnlyFilesThatCanBeOpened)
{
    char self[PATH_MAX] = {0};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(1, FileExists(self));
    EXPECT_EQ(0, FileExists(nullptr));
    EXPECT_EQ(0, FileExists("/no/such/lumivex/file"));
    EXPECT_EQ(0, FileExists("/tmp")) << "a folder is no file";
}

TEST(CenterWindow, CentredAndKeptOnScreen)
{
    struct {
        int start, overSize, size, screen, expected;
        const char* why;
    } cases[] = {
        {0, 1024, 400, 1024, 312, "centred over the whole screen"},
        {0, 1023, 400, 1023, 311, "the odd pixel is truncated"},
        {0, 800, 1000, 800, 0, "wider than the screen: placed at 0"},
        {600, 800, 400, 1024, 624, "reaching past the far edge: moved back"},
        {-300, 100, 50, 1024, 0, "a negative centre goes to 0 before the far edge is checked"},
    };
    for (auto& c : cases) EXPECT_EQ(c.expected, CenteredPosition(c.start, c.overSize, c.size, c.screen)) << c.why;
}

}  // namespace
