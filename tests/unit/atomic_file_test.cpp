// WriteWholeFile through links: the final target is written (created when
// the last link dangles), every link stays, and a loop fails with ELOOP.
#include <errno.h>
#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "tests/unit/cli_process.h"

namespace {

using namespace cli_process;

TEST(WriteWholeFile, FollowsLinksToTheirFinalTarget)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points at
        std::string written;  // the file that must hold the bytes
        int ok;
        int error;
    } cases[] = {
        {"a chain", {{"a", "b"}, {"b", "sub/c"}, {"sub/c", "../real"}}, "real", 1, 0},
        {"a chain ending nowhere", {{"a", "sub/b"}, {"sub/b", "made"}}, "sub/made", 1, 0},
        {"an absolute link", {{"a", "@/real"}}, "real", 1, 0},
        {"a loop", {{"a", "b"}, {"b", "a"}}, "", 0, ELOOP},
        {"a link into a missing folder", {{"a", "nowhere/file"}}, "", 0, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        mkdir((f / "sub").c_str(), 0755);
        for (const auto& link : c.links) {
            std::string target = link.second[0] == '@' ? f.path + link.second.substr(1) : link.second;
            ASSERT_EQ(symlink(target.c_str(), (f / link.first).c_str()), 0);
        }
        std::vector<std::string> before = List(f.path);
        const FilePart part = {"new", 3};
        errno = 0;
        EXPECT_EQ(WriteWholeFile((f / "a").c_str(), &part, 1, nullptr), c.ok);
        if (c.ok) {
            EXPECT_EQ(Slurp(f / c.written), "new");
            // Nothing but the target was added, anywhere.
            before.push_back(c.written.substr(0, c.written.find('/')));
            std::sort(before.begin(), before.end());
            before.erase(std::unique(before.begin(), before.end()), before.end());
            EXPECT_EQ(List(f.path), before);
        } else {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(List(f.path), before);
        }
        for (const auto& link : c.links) {
            struct stat info;
            ASSERT_EQ(lstat((f / link.first).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << link.first;
        }
    }
}

}  // namespace
