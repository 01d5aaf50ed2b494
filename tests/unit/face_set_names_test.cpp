/*
 * Checks how the six file names of a face set are composed from one of them, without touching the
 * disk: FakeExists answers from present and records each question in asked. Both are globals that
 * outlive a test, so a test fills present first and clears asked before looking at it. The picked
 * name is cut by position: its last seven characters go, and what is left is the base. The
 * extension is what follows the last dot, and each path is folder, base, tag and extension joined.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "image/face_set_names.h"

namespace {

std::set<std::string> present;
std::vector<std::string> asked;

int FakeExists(const char* path)
{
    asked.push_back(path);
    return present.count(path) ? 1 : 0;
}

// Makes exactly one full set present, dropping names left by an earlier test. The prefix is folder
// and base together; the extension comes without a dot because the tags end in one.
void PresentSet(const std::string& prefix, const std::string& extension)
{
    present.clear();
    for (const char* tag : {"_FR.", "_BK.", "_LT.", "_RT.", "_TP.", "_BT."})
        present.insert(prefix + tag + extension);
}

TEST(FindFaceSet, AnyFileOfTheSetGivesTheSixPathsInDialogOrder)
{
    PresentSet("/sky/day", "tga");
    char paths[6][256] = {};
    char missing[256];
    // PresentSet leaves asked alone, and older questions would shift the indexes compared below.
    asked.clear();
    ASSERT_EQ(FindFaceSet("/sky/", "day_TP.tga", FakeExists, paths, missing, sizeof missing), FaceSetFound);
    const char* expected[6] = {"/sky/day_FR.tga", "/sky/day_BK.tga", "/sky/day_LT.tga",
                               "/sky/day_RT.tga", "/sky/day_TP.tga", "/sky/day_BT.tga"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(paths[i], expected[i]);
        EXPECT_EQ(asked[i], expected[i]);
    }
    // The buffer started uninitialised, so the empty text was written by the call itself.
    EXPECT_STREQ(missing, "");
}

TEST(FindFaceSet, ShortNamesFindNothing)
{
    PresentSet("a", "tga");
    char paths[6][256] = {};
    char missing[256] = "x";
    // Seven characters: taking off the last seven would leave no base.
    EXPECT_EQ(FindFaceSet("", "a_FR.tg", FakeExists, paths, missing, sizeof missing), FaceSetNoFiles);
    EXPECT_EQ(FindFaceSet("", nullptr, FakeExists, paths, missing, sizeof missing), FaceSetNoFiles);
    // Exactly 8 characters: a one-character base works, with no folder at all.
    EXPECT_EQ(FindFaceSet(nullptr, "a_BT.tga", FakeExists, paths, missing, sizeof missing), FaceSetFound);
    EXPECT_STREQ(paths[0], "a_FR.tga");
}

TEST(FindFaceSet, NamesOnlyTheFirstMissingFileAndLeavesPathsAlone)
{
    PresentSet("d/s", "pcx");
    present.erase("d/s_LT.pcx");
    present.erase("d/s_BT.pcx");
    char paths[6][256] = {"keep"};
    char missing[256];
    EXPECT_EQ(FindFaceSet("d/", "s_FR.pcx", FakeExists, paths, missing, sizeof missing), FaceSetFileMissing);
    EXPECT_STREQ(missing, "d/s_LT.pcx");
    // Front does exist here, yet its path must not reach the caller's array when a later face is
    // missing.
    EXPECT_STREQ(paths[0], "keep");
}

TEST(FindFaceSet, ExtensionIsTakenAfterTheLastDot)
{
    // No dot: the composed names end in the tag's dot.
    PresentSet("base", "");
    char paths[6][256];
    char missing[256];
    // Without its last seven characters "base_FRxabc" is "base", and having no dot it gives an
    // empty extension, so Back becomes "base_BK.".
    EXPECT_EQ(FindFaceSet("", "base_FRxabc", FakeExists, paths, missing, sizeof missing), FaceSetFound);
    EXPECT_STREQ(paths[1], "base_BK.");
    // A four-letter extension shifts the base; the composed Front is then absent.
    PresentSet("sky", "jpeg");
    // Taking seven characters off "sky_FR.jpeg" leaves "sky_", and adding "_FR." and "jpeg"
    // doubles the underscore.
    EXPECT_EQ(FindFaceSet("", "sky_FR.jpeg", FakeExists, paths, missing, sizeof missing), FaceSetFileMissing);
    EXPECT_STREQ(missing, "sky__FR.jpeg");
}

TEST(FindFaceSet, DotsInTheBaseStayInTheBase)
{
    PresentSet("d/sky.v2", "tga");
    char paths[6][256];
    char missing[256];
    ASSERT_EQ(FindFaceSet("d/", "sky.v2_TP.tga", FakeExists, paths, missing, sizeof missing), FaceSetFound);
    EXPECT_STREQ(paths[0], "d/sky.v2_FR.tga");
    EXPECT_STREQ(paths[5], "d/sky.v2_BT.tga");
}

TEST(FindFaceSet, PathsThatDoNotFitAFieldCountAsMissing)
{
    std::string folder(250, 'f');
    folder += "/";
    present.clear();
    present.insert(folder + "ab_FR.tga");  // 261 characters: exists but cannot be stored
    char paths[6][256];
    // Larger than a path field, so the name that does not fit there can still be reported in full.
    char missing[512];
    asked.clear();
    EXPECT_EQ(FindFaceSet(folder.c_str(), "ab_FR.tga", FakeExists, paths, missing, sizeof missing),
              FaceSetFileMissing);
    EXPECT_EQ(std::string(missing), folder + "ab_FR.tga");
    // The length is judged before the disk is asked, so a file that exists is still reported
    // missing.
    EXPECT_TRUE(asked.empty());
}

TEST(FindFaceSet, FieldsOfTheirOwnSizeHoldNamesOfAnyLength)
{
    std::string folder(1500, 'f');
    folder += "/";
    PresentSet(folder + "ab", "tga");
    // One size serves the six path fields and the missing name alike; field i starts at i *
    // fieldSize, which puts Bottom, the sixth, at 5 * fieldSize.
    size_t fieldSize = FaceSetFieldSize(folder.c_str(), "ab_TP.tga");
    std::vector<char> paths(6 * fieldSize), missing(fieldSize);
    ASSERT_EQ(FindFaceSetPaths(folder.c_str(), "ab_TP.tga", FakeExists, paths.data(), fieldSize, missing.data(),
                               fieldSize),
              FaceSetFound);
    EXPECT_EQ(std::string(&paths[5 * fieldSize]), folder + "ab_BT.tga");
}

}  // namespace
