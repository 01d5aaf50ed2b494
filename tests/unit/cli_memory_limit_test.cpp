// lumivex-cli under an address-space limit (ulimit -v): each run writes its
// file or says "out of memory" and exits 1; never a signal, never a partial
// file, the old file kept.
#include <gtest/gtest.h>

#include "tests/unit/cli_process.h"

namespace {

using namespace cli_process;

// Crosses each limit with each command line and accepts either ending, so no case states which
// limits are too small for it. What must hold is that the exit code agrees with the folder: 0 with
// a file of the full size, 1 with the old contents in place.
TEST(MemoryLimits, EveryRunEndsWithItsFileOrOutOfMemory)
{
    if (Sanitized()) GTEST_SKIP() << "a sanitized build cannot run under an address-space limit";
    Folder f;
    Put(f / "big.tga", SolidTga(8192, 8192, 10, 20, 30));
    const char* const tags[6] = {"FR", "BK", "LT", "RT", "TP", "BT"};
    // All six faces are written, though the commands name only s_FR.tga for --autoload.
    for (const char* tag : tags) Put(f / (std::string("s_") + tag + ".tga"), SolidTga(64, 64, 200, 100, 50));
    struct Case {
        std::vector<std::string> args;
        const char* output;
        // Exact size of a finished file, header plus pixels: 54 + 512 * 512 * 3 = 786486 bytes for
        // the small BMP.
        size_t completeSize;
    } cases[] = {
        {{"decode", f / "big.tga", f / "out.pam"}, "out.pam", 71 + (size_t)8192 * 8192 * 4},
        {{"generate", "--autoload", f / "s_FR.tga", "--size", "512x512", "-o", f / "out.bmp"}, "out.bmp",
         54 + (size_t)512 * 512 * 3},
        {{"generate", "--autoload", f / "s_FR.tga", "--size", "4096x4096", "-o", f / "out.bmp"}, "out.bmp",
         54 + (size_t)4096 * 4096 * 3},
        // The GL path, where the driver is sized to the limit or refused before it starts.
        {{"generate", "--renderer", "gl", "--autoload", f / "s_FR.tga", "--size", "512x512", "-o", f / "out.bmp"},
         "out.bmp", 54 + (size_t)512 * 512 * 3},
        {{"generate", "--renderer", "gl", "--autoload", f / "s_FR.tga", "--size", "4096x4096", "-o",
          f / "out.bmp"},
         "out.bmp", 54 + (size_t)4096 * 4096 * 3},
    };
    // The decoded big.tga takes 8192 * 8192 * 4 bytes, exactly 256 MB, so under the first limit it
    // could not be held whole beside the program itself.
    for (long long limitMb : {256, 1024, 2048}) {
        for (const Case& c : cases) {
            std::string shown;
            for (const std::string& a : c.args) shown += a + " ";
            SCOPED_TRACE(shown + "under " + std::to_string(limitMb) + " MB");
            // The old file goes in before the folder is listed, so its name is in the list whether
            // the run replaces or keeps it; a leftover temporary file would be one name too many.
            Put(f / c.output, kOldContents);
            std::vector<std::string> before = List(f.path);
            Outcome run = RunCli(c.args, Limits{limitMb, 0}, 60);
            EXPECT_EQ(run.signal, 0) << run.err;
            EXPECT_FALSE(run.blocked);
            if (run.code == 0) {
                struct stat info;
                ASSERT_EQ(stat((f / c.output).c_str(), &info), 0);
                EXPECT_EQ((size_t)info.st_size, c.completeSize);
            } else {
                // A run ended by a signal has code -1 and lands here too.
                EXPECT_EQ(run.code, 1);
                EXPECT_TRUE(run.err.find("out of memory") != std::string::npos ||
                            run.err.find("not enough memory") != std::string::npos)
                    << run.err;
                EXPECT_EQ(Slurp(f / c.output), kOldContents);
            }
            EXPECT_EQ(List(f.path), before);
            unlink((f / c.output).c_str());
        }
    }
}

}  // namespace
