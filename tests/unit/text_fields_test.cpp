/*
 * Checks the functions that fill fixed-size path fields: storing text, ending a folder with a
 * separator, and keeping the folder of a picked file. Each call changes a plain char array, which
 * is then read back as a string. The link test also moves the process's current directory, because
 * the stored folder can come from it.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/text_fields.h"
#include "tests/unit/scratch_folder.h"

namespace {

TEST(TextFields, RefuseWhatDoesNotFit)
{
    char field[FIELD_SIZE] = "old";
    // The terminating zero takes one of the FIELD_SIZE bytes, so FIELD_SIZE - 1 characters is the
    // longest text that fits.
    std::string longest(FIELD_SIZE - 1, 'p'), tooLong(FIELD_SIZE, 'p');
    EXPECT_EQ(0, StoreFieldText(field, tooLong.c_str()));
    EXPECT_STREQ("old", field);
    EXPECT_EQ(1, StoreFieldText(field, longest.c_str()));
    EXPECT_EQ(longest, std::string(field));
    // No room left for the slash: the folder is kept as it is.
    EndWithSlash(field);
    EXPECT_EQ(longest, std::string(field));
    // The folder ends in the platform's separator ("\\" on Windows).
    using scratch::Native;
    ASSERT_EQ(1, StoreFieldText(field, Native("/home/me").c_str()));
    EndWithSlash(field);
    EXPECT_EQ(Native("/home/me/"), std::string(field));
    EndWithSlash(field);
    EXPECT_EQ(Native("/home/me/"), std::string(field));
    // An empty field has to stay empty, since a lone slash would name the root folder.
    field[0] = 0;
    EndWithSlash(field);
    EXPECT_STREQ("", field);
}

// Symbolic links to folders are a POSIX matter: Linux only.
#if !defined(_WIN32)
TEST(TextFields, PickedFolderThroughALinkIntoADeepFolder)
{
    char saved[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    char base[] = "/tmp/lumivex-picked-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(base));
    std::string deep = base;
    // mkdir makes one level at a time; three levels of 101 characters on a 26-character base give
    // 329, against 31 for the link.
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
    // The picked path is unchanged, but now the current directory is short enough and is stored
    // instead of the path's own folder.
    ASSERT_EQ(0, chdir(base));
    EXPECT_EQ(1, StorePickedFolder(field, (link + "/sky_TP.tga").c_str()));
    EXPECT_EQ(std::string(base) + "/", std::string(field)) << "the current directory when it fits";
    ASSERT_EQ(0, chdir(saved));
    std::string remove = std::string("rm -rf ") + base;
    ASSERT_EQ(0, system(remove.c_str()));
}
#endif

}  // namespace
