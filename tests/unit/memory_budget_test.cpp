// A generation's memory: sized from the files' headers before anything is
// loaded, and refused with its figures when it cannot fit.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/image_probe.h"
#include "image/jpeg_scan_work.h"
#include "image/load_image_file.h"
#include "render/generation_memory.h"
#include "tests/unit/cli_process.h"
#include "tests/unit/loader_test_support.h"

namespace {

using namespace cli_process;

std::vector<std::string> FixtureFiles()
{
    std::vector<std::string> files;
    std::string root = loader_test::DataPath("");
    for (const std::string& folder : List(root)) {
        struct stat info;
        if (stat((root + folder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        for (const std::string& name : List(root + folder)) files.push_back(root + folder + "/" + name);
    }
    return files;
}

// The probe stops where each loader learns its size, so it must agree with
// the load on every fixture: the same size when the load succeeds, and a
// probe that fails fails as the load does.
TEST(MemoryBudget, TheProbeAgreesWithTheLoadOnEveryFixture)
{
    int probed = 0;
    for (const std::string& path : FixtureFiles()) {
        SCOPED_TRACE(path);
        ImageRecord record = {};
        Failure loadFailure = {}, probeFailure = {};
        int loaded = LoadImageFile(path.c_str(), &record, &loadFailure);
        ImageProbe probe;
        int sized = ProbeImageFile(path.c_str(), &probe, &probeFailure);
        if (loaded) {
            ASSERT_TRUE(sized) << FailureText(probeFailure).text;
            EXPECT_EQ(probe.width, record.width);
            EXPECT_EQ(probe.height, record.height);
            ++probed;
        } else if (!sized) {
            EXPECT_EQ(probeFailure.code, loadFailure.code);
        }
        ReleaseImage(&record);
    }
    EXPECT_GT(probed, 20);
}

// The probe reads only a file's first bytes where the size is found there;
// a header that runs on past them (a long comment) is then read whole, and
// the file's bytes are counted whole either way.
TEST(MemoryBudget, TheProbeFindsAHeaderBeyondTheFirstBytesAndCountsTheWholeFile)
{
    struct Case {
        const char* name;
        std::string header;
        size_t pixelBytes;
    } cases[] = {
        {"short-header.pgm", "P5\n300 200\n255\n", 300 * 200},
        {"long-comment.pgm", "P5\n#" + std::string(100000, 'c') + "\n300 200\n255\n", 300 * 200},
        {"raw.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x2c\x01\xc8\0\x18\0", 18), 300 * 200 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loader_test::TempFile file(c.name);
        std::string bytes = c.header + std::string(c.pixelBytes, '\x40');
        file.Write(bytes);
        ImageProbe probe;
        Failure failure = {};
        ASSERT_TRUE(ProbeImageFile(file.path.c_str(), &probe, &failure)) << FailureText(failure).text;
        EXPECT_EQ(probe.width, 300);
        EXPECT_EQ(probe.height, 200);
        EXPECT_EQ(probe.decodeBytes, bytes.size());
    }
}

// libjpeg holds every coefficient of a progressive file at once (64 of 2
// bytes a block, in whole MCUs); a single sequential scan is decoded a row
// of blocks at a time.
TEST(MemoryBudget, AProgressiveJpegCountsItsCoefficientBuffers)
{
    struct Case {
        const char* name;
        int mcuSide, blocksPerMcu;  // 0 blocks: no whole-picture buffer
    } cases[] = {{"progressive-420.jpg", 16, 4 + 1 + 1}, {"grey-progressive.jpg", 8, 1}, {"baseline-444.jpg", 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = loader_test::DataPath(std::string("jpeg/") + c.name);
        std::string bytes = Slurp(path);
        ImageRecord record = {};
        Failure failure = {};
        ASSERT_TRUE(LoadImageFile(path.c_str(), &record, &failure));
        uint64_t mcus = (uint64_t)((record.width + c.mcuSide - 1) / c.mcuSide) *
                        (uint64_t)((record.height + c.mcuSide - 1) / c.mcuSide);
        ReleaseImage(&record);
        EXPECT_EQ(JpegCoefficientBytes(reinterpret_cast<const unsigned char*>(bytes.data()), (uint32_t)bytes.size()),
                  mcus * c.blocksPerMcu * 128);
    }
}

// Each run ends at once with the figures, holding little of what it would
// have needed; one that fits runs.
TEST(MemoryBudget, ARunThatCannotFitIsRefusedBeforeItLoads)
{
    Folder f;
    // A few megabytes each on disk, gigabytes once decoded.
    Put(f / "huge.tga", SolidTga(16384, 16384, 10, 20, 30));
    Put(f / "big.tga", SolidTga(8192, 8192, 10, 20, 30));
    Put(f / "strip.tga", SolidTga(6 * 6688, 6688, 10, 20, 30));
    Put(f / "small-strip.tga", SolidTga(6 * 1024, 1024, 10, 20, 30));
    Put(f / "panorama.tga", SolidTga(16384, 8192, 10, 20, 30));
    Put(f / "small.tga", SolidTga(64, 64, 200, 100, 50));
    auto six = [&](const std::string& face) {
        std::vector<std::string> args = {"generate"};
        for (const char* option : {"--front", "--back", "--left", "--right", "--top", "--bottom"}) {
            args.push_back(option);
            args.push_back(f / face);
        }
        return args;
    };
    auto with = [](std::vector<std::string> args, std::vector<std::string> more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    struct Case {
        std::vector<std::string> args;  // then -o out.bmp, unless the case names its output
        int code;
        const char* message;  // in the one line on standard error
    } cases[] = {
        {with(six("huge.tga"), {"--size", "512x512", "--max-memory", "2G"}), 1,
         "not enough memory for the six faces (6.1 GiB) and the output"},
        {with(six("huge.tga"), {"--size", "512x512", "--max-memory", "2G"}), 1, "the limit is 2.0 GiB"},
        {with(six("big.tga"), {"--exposure", "0", "--max-memory", "4G"}), 1,
         "not enough memory for the six faces (6.1 GiB)"},
        {{"generate", "--cross", f / "strip.tga", "--max-memory", "1G"}, 1,
         "not enough memory for the layout and its faces (1.2 GiB)"},
        // In linear light the strip's floats are given back as their faces
        // are cut too: 112 MiB where the picture and six faces would be 192.
        {{"generate", "--cross", f / "small-strip.tga", "--exposure", "0", "--max-memory", "170M"}, 0, nullptr},
        {{"generate", "--equirect", f / "panorama.tga", "--to", "faces", "--max-memory", "512M"}, 1,
         "not enough memory for the panorama (517 MiB) and the output"},
        // An output held whole: the DDS cube map.
        {with(six("small.tga"), {"--to", "cubemap", "--size", "4096x4096", "--max-memory", "64M", "-o", f / "out.dds"}),
         1, "and the output (384 MiB): the limit is 64 MiB"},
        {with(six("small.tga"), {"--max-memory", "16M"}), 0, nullptr},
        {with(six("small.tga"), {"--max-memory", "1x"}), 2, "--max-memory needs a size"},
        {with(six("small.tga"), {"--max-memory", "100K"}), 2, "--max-memory needs a size"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        int named = std::find(c.args.begin(), c.args.end(), "-o") != c.args.end();
        std::vector<std::string> args = named ? c.args : with(c.args, {"-o", f / "out.bmp"});
        Outcome run = RunCli(args, Limits{}, 60);
        EXPECT_EQ(run.code, c.code) << run.err;
        if (c.message) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
        struct stat info;
        EXPECT_EQ(stat((f / "out.bmp").c_str(), &info) == 0, c.code == 0);
        unlink((f / "out.bmp").c_str());
        // The probe reads headers and, at most, one file at a time.
        if (c.code == 1 && !Sanitized()) {
            EXPECT_LT(run.peakKb, 100 * 1024);
        }
    }
}

}  // namespace
