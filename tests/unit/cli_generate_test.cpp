// lumivex-cli generate end to end: arguments, messages, exit codes, and the
// written picture against the sphere-map reference.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/sphere_map_faces.h"
#include "tests/unit/sphere_map_reference.h"

namespace {

struct CliRun {
    int code = -1;
    std::string err, out;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CliGenerateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/lumivex-cli-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0); }

    // Runs lumivex-cli generate ARGS in the test's folder.
    CliRun Generate(const std::string& args)
    {
        std::string command = "cd '" + dir + "' && '" LUMIVEX_CLI "' generate " + args + " >'" + dir +
                              "/stdout' 2>'" + dir + "/stderr'";
        CliRun run;
        int status = system(command.c_str());
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = Slurp(dir + "/stdout");
        run.err = Slurp(dir + "/stderr");
        return run;
    }

    // Six gradient faces named as a set, "grad_FR.tga" ...; returns the
    // explicit options naming them.
    std::string WriteGradientSet(int width, int height)
    {
        const char* tags[6] = {"BK", "FR", "LT", "RT", "BT", "TP"};  // CubeFace order
        const char* options[6] = {"--back", "--front", "--left", "--right", "--bottom", "--top"};
        std::string args;
        for (int cube = 0; cube < 6; ++cube) {
            faces[cube] = sphere_map_faces::GradientFace(cube, width, height);
            std::string path = dir + "/grad_" + tags[cube] + ".tga";
            EXPECT_EQ(sphere_map_faces::WriteTga(path, faces[cube]), 1);
            args += std::string(options[cube]) + " '" + path + "' ";
        }
        return args;
    }

    std::string dir;
    reference::Face faces[6];  // CubeFace order
};

struct Bmp {
    int width = 0, height = 0;
    std::string bytes;
    reference::Rgb At(int x, int y) const  // y from the bottom row
    {
        size_t row = ((size_t)width * 3 + 3) & ~(size_t)3;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 54 + y * row + 3 * x;
        return {p[2], p[1], p[0]};
    }
};

uint32_t U32(const std::string& b, size_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

// The file must be the uncompressed 24-bit BMP the capture describes.
Bmp ReadBmp(const std::string& path, int width, int height)
{
    Bmp bmp;
    bmp.bytes = Slurp(path);
    size_t row = ((size_t)width * 3 + 3) & ~(size_t)3;
    EXPECT_EQ(bmp.bytes.size(), 54 + row * height) << path;
    if (bmp.bytes.size() != 54 + row * height) return bmp;
    EXPECT_EQ(bmp.bytes.substr(0, 2), "BM");
    EXPECT_EQ(U32(bmp.bytes, 10), 54u);
    EXPECT_EQ((int)U32(bmp.bytes, 18), width);
    EXPECT_EQ((int)U32(bmp.bytes, 22), height);
    EXPECT_EQ(U32(bmp.bytes, 28) & 0xFFFF, 24u);
    bmp.width = width, bmp.height = height;
    return bmp;
}

// Share of pixels further than tolerance from the reference.
double ShareOutside(const Bmp& bmp, const reference::Face faces[6], const reference::Settings& set,
                    int tolerance)
{
    reference::Face prepared[6];
    for (int i = 0; i < 6; ++i) prepared[i] = reference::Prepared(faces[i], i);
    long outside = 0;
    for (int y = 0; y < set.height; ++y)
        for (int x = 0; x < set.width; ++x) {
            reference::Rgb want = reference::Pixel(prepared, set, x, y), got = bmp.At(x, y);
            outside += std::max({abs(want.r - got.r), abs(want.g - got.g), abs(want.b - got.b)}) > tolerance;
        }
    return (double)outside / ((double)set.width * set.height);
}

// The GL pass follows the reference to the pixel at any face size; the CPU
// renderer leaves out the GL's dark seam lines, which at 256 pixels are a
// pixel wide at most.
TEST_F(CliGenerateTest, ExplicitFacesMatchTheReference)
{
    std::string args = WriteGradientSet(64, 64);
    CliRun run = Generate(args + "--size 640x480 --tessellation 20 --no-fill-corners --renderer gl -o out.bmp");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Bmp bmp = ReadBmp(dir + "/out.bmp", 640, 480);
    ASSERT_EQ(bmp.width, 640);
    EXPECT_LE(ShareOutside(bmp, faces, {640, 480, 20, 0}, 6), 0.001);

    args = WriteGradientSet(256, 256);
    run = Generate(args + "--size 640x480 --tessellation 20 --no-fill-corners -o cpu.bmp");
    ASSERT_EQ(run.code, 0) << run.err;
    bmp = ReadBmp(dir + "/cpu.bmp", 640, 480);
    ASSERT_EQ(bmp.width, 640);
    EXPECT_LE(ShareOutside(bmp, faces, {640, 480, 20, 0}, 4), 0.005);
}

TEST_F(CliGenerateTest, SamplesGiveTheExpectedPicture)
{
    std::string samples = std::string(LUMIVEX_SOURCE_DIR) + "/samples/";
    CliRun tga = Generate("--autoload '" + samples + "sky_TP.tga' -o tga.bmp");
    ASSERT_EQ(tga.code, 0) << tga.err;
    CliRun ppm = Generate("--autoload '" + samples + "sky_FR.ppm' -o ppm.bmp");
    ASSERT_EQ(ppm.code, 0) << ppm.err;
    // The two formats hold the same pictures, so the maps are the same file.
    EXPECT_TRUE(Slurp(dir + "/tga.bmp") == Slurp(dir + "/ppm.bmp"));
    Bmp bmp = ReadBmp(dir + "/tga.bmp", 512, 512);
    ASSERT_EQ(bmp.width, 512);
    const char* tags[6] = {"BK", "FR", "LT", "RT", "BT", "TP"};
    reference::Face sampleFaces[6];
    for (int i = 0; i < 6; ++i) {
        sampleFaces[i] = sphere_map_faces::ReadPpmFace(samples + "sky_" + tags[i] + ".ppm");
        ASSERT_EQ(sampleFaces[i].width, 256) << tags[i];
    }
    // The samples are drawn with hard edges (letters, grid lines), where a
    // tenth of a texel already changes a pixel a lot; most pixels still agree.
    double share = ShareOutside(bmp, sampleFaces, {512, 512, 150, 1}, 6);
    printf("samples: %.3f%% of the pixels beyond 6 levels\n", 100 * share);
    EXPECT_LE(share, 0.03);
}

TEST_F(CliGenerateTest, DefaultsLimitsAndLeadingZeros)
{
    std::string args = WriteGradientSet(32, 32);
    // No -o: Untitled.bmp in the current folder, 512 x 512.
    ASSERT_EQ(Generate(args).code, 0);
    ASSERT_EQ(ReadBmp(dir + "/Untitled.bmp", 512, 512).width, 512);
    // Each limit itself is taken (values beyond are refused, see the option
    // table test); leading zeros count for nothing, however many.
    ASSERT_EQ(Generate(args + "--size 512x512 --tessellation 20 -o twenty.bmp").code, 0);
    ASSERT_EQ(Generate(args + "--size " + std::string(70, '0') + "512x0512 --tessellation 0020 -o zeros.bmp").code, 0);
    EXPECT_TRUE(Slurp(dir + "/zeros.bmp") == Slurp(dir + "/twenty.bmp"));
    ASSERT_EQ(Generate(args + "--size 9x16384 --tessellation 1200 -o high.bmp").code, 0);
    EXPECT_EQ(ReadBmp(dir + "/high.bmp", 9, 16384).width, 9);
    ASSERT_EQ(Generate(args + "--size 9x4096 --renderer gl -o gl.bmp").code, 0);
    EXPECT_EQ(ReadBmp(dir + "/gl.bmp", 9, 4096).width, 9);
}

TEST_F(CliGenerateTest, FailuresNameTheirCauseAndExitCode)
{
    std::string args = WriteGradientSet(16, 16);
    ASSERT_EQ(sphere_map_faces::WriteTga(dir + "/empty.tga", reference::Face{}), 1);
    struct Case {
        std::string args;
        int code;
        std::string message;  // expected somewhere in standard error
    } cases[] = {
        // A missing Front and Top: only the first in CubeFace order is named.
        {"--back '" + dir + "/grad_BK.tga' --front nofront.tga --left '" + dir + "/grad_LT.tga' --right '" +
             dir + "/grad_RT.tga' --top notop.tga --bottom '" + dir + "/grad_BT.tga'",
         1, "lumivex-cli: nofront.tga: no such file (the front face)\n"},
        // A face that loads without pixels (a 0 x 0 Targa) stops generation too.
        {"--back '" + dir + "/grad_BK.tga' --front '" + dir + "/empty.tga' --left '" + dir + "/grad_LT.tga' --right '" +
             dir + "/grad_RT.tga' --top '" + dir + "/grad_TP.tga' --bottom '" + dir + "/grad_BT.tga'",
         1, "lumivex-cli: One or more bitmaps failed to load.\n"},
        {"--autoload '" + dir + "/grad_FR.tga' -o '" + dir + "/no/such/folder/out.bmp'", 1, "cannot write"},
        {"--autoload '" + dir + "/sky.tga'", 1, "sky.tga: no face tag in the name. Autoload takes"},
        {"--autoload '" + dir + "/other_FR.tga'", 1,
         "lumivex-cli: " + dir + "/other_FR.tga: no such file, so the set is not whole; looked for other_FR.tga"},
        {"", 2, "lumivex-cli: give the faces"},
        {"--front a.tga", 2, "all six faces"},
        {args + "--autoload '" + dir + "/grad_FR.tga'", 2, "--autoload replaces"},
        {args + "--size 512", 2, "--size needs WxH"},
        {args + "--size 5x5x5", 2, "--size needs WxH"},
        {args + "--tessellation many", 2, "--tessellation needs a whole number"},
        {args + "--colour red", 2, "unknown option '--colour'"},
        {args + "-o", 2, "-o needs a value"},
        // No limit of its own on paths: the file system's says no to a 300-character name.
        {args + "-o '" + std::string(300, 'o') + ".bmp'", 1, ": File name too long"},
        {args + "--renderer gl --projection mirror-ball", 2, "--renderer gl draws only --projection classic"},
        {args + "--renderer gl --size 4097x16", 2, "--renderer gl renders at most 4096 x 4096"},
        {args + "--renderer gl --samples 2", 2, "one sample a pixel"},
        {args + "--renderer vulkan", 2, "--renderer needs cpu or gl"},
        {args + "--projection fisheye", 2, "--projection needs classic, mirror-ball or angular"},
        {args + "--samples 0", 2, "--samples needs a whole number from 1 to 16"},
        {args + "--samples 17", 2, "--samples needs"},
        {args + "--threads -1", 2, "--threads needs"},
        {args + "--threads 1e3", 2, "--threads needs"},
    };
    for (const Case& c : cases) {
        CliRun run = Generate(c.args);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    }
    // None of the failures left the default output behind.
    struct stat info;
    EXPECT_NE(stat((dir + "/Untitled.bmp").c_str(), &info), 0);
}

TEST_F(CliGenerateTest, TimingsNameEveryStageAndLeaveTheFileAsItWas)
{
    std::string args = WriteGradientSet(32, 32);
    struct Case {
        const char* renderer;
        std::vector<const char*> stages, absent;
    } cases[] = {
        {"cpu", {"loading", "preparing", "rendering", "writing", "total"}, {"GL", "drawing", "read-back"}},
        {"gl",
         {"loading", "preparing", "opening GL", "uploading", "drawing", "read-back", "writing", "closing GL", "total"},
         {"rendering"}},
    };
    for (const Case& c : cases) {
        std::string renderer = std::string(" --renderer ") + c.renderer;
        ASSERT_EQ(Generate(args + "--size 100x60 -o plain.bmp" + renderer).code, 0);
        CliRun timed = Generate(args + "--size 100x60 --timings -o timed.bmp" + renderer);
        ASSERT_EQ(timed.code, 0) << timed.err;
        EXPECT_TRUE(Slurp(dir + "/plain.bmp") == Slurp(dir + "/timed.bmp")) << c.renderer;
        for (const char* stage : c.stages)
            EXPECT_NE(timed.err.find(stage), std::string::npos) << stage << "\n" << timed.err;
        for (const char* stage : c.absent)
            EXPECT_EQ(timed.err.find(stage), std::string::npos) << stage << "\n" << timed.err;
        EXPECT_EQ(timed.out, "");
    }
}

TEST_F(CliGenerateTest, HelpListsEveryOption)
{
    CliRun run = Generate("--help");
    EXPECT_EQ(run.code, 0);
    for (const char* option :
         {"--front", "--back", "--left", "--right", "--top", "--bottom", "--autoload", "--size",
          "--tessellation", "--no-fill-corners", "-o", "--timings", "512x512", "150", "Untitled.bmp",
          "--projection", "mirror-ball", "angular", "--samples", "--threads", "--renderer", "16384",
          "--cubemap", "--cross", "--layout", "hcross", "vcross", "hstrip", "vstrip", "--equirect", "png", "jpeg"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// A name ending in .png asks for a PNG file of the same pixels, from either
// renderer (read back through ImageMagick).
TEST_F(CliGenerateTest, PngOutputHoldsTheSamePixels)
{
    std::string args = WriteGradientSet(32, 32);
    for (const char* renderer : {"cpu", "gl"}) {
        std::string options = args + "--size 97x61 --projection classic --renderer " + renderer;
        ASSERT_EQ(Generate(options + " -o map.bmp").code, 0) << renderer;
        ASSERT_EQ(Generate(options + " -o map.png").code, 0) << renderer;
        EXPECT_EQ(Slurp(dir + "/map.png").substr(0, 8), "\x89PNG\r\n\x1a\n") << renderer;
        std::string convert = "cd '" + dir + "' && /usr/bin/convert map.bmp rgb:bmp.rgb && /usr/bin/convert map.png rgb:png.rgb";
        ASSERT_EQ(system(convert.c_str()), 0);
        std::string bmp = Slurp(dir + "/bmp.rgb");
        EXPECT_EQ(bmp.size(), (size_t)97 * 61 * 3);
        EXPECT_TRUE(bmp == Slurp(dir + "/png.rgb")) << renderer;
    }
}

// Under an address-space limit the CPU path needs no driver: a 4096 x 4096
// map (48 MiB) fits in 512 MB, and any failure is reported, not a signal.
TEST_F(CliGenerateTest, LimitedAddressSpaceGivesAMapOrACause)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "skipped: AddressSanitizer reserves more address space than the limit";
#else
    std::string args = WriteGradientSet(512, 512);
    std::string command = "ulimit -v 524288; cd '" + dir + "' && '" LUMIVEX_CLI "' generate " + args +
                          "--size 4096x4096 -o big.bmp 2>'" + dir + "/stderr'";
    int status = system(("bash -c \"" + command + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    int code = WEXITSTATUS(status);
    std::string err = Slurp(dir + "/stderr");
    if (code != 0) {
        EXPECT_NE(err.find("lumivex-cli: "), std::string::npos) << code;
    }
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(ReadBmp(dir + "/big.bmp", 4096, 4096).width, 4096);
#endif
}

}  // namespace
