/*
 * Checks that FileExists gives 1 for a file that is there and 0 for null, an absent path or a
 * folder.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include "image/file_exists.h"
#include "tests/unit/scratch_folder.h"

namespace {

TEST(FileExists, OnlyFilesThatCanBeOpened)
{
    // The running test program is a file sure to exist.
    std::string self = scratch::ProgramPath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(1, FileExists(self.c_str()));
    EXPECT_EQ(0, FileExists(nullptr));
    EXPECT_EQ(0, FileExists(scratch::Native("/no/such/lumivex/file").c_str()));
    EXPECT_EQ(0, FileExists(scratch::TempRoot().c_str())) << "a folder is no file";
}

}  // namespace
