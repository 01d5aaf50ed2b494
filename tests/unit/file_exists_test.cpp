#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include "image/file_exists.h"

namespace {

TEST(FileExists, OnlyFilesThatCanBeOpened)
{
    char self[PATH_MAX] = {0};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(1, FileExists(self));
    EXPECT_EQ(0, FileExists(nullptr));
    EXPECT_EQ(0, FileExists("/no/such/lumivex/file"));
    EXPECT_EQ(0, FileExists("/tmp")) << "a folder is no file";
}

}  // namespace
