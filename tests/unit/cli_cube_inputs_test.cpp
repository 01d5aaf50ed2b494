// lumivex-cli generate with the cube in one file: a DDS cube map, a cross or
// a strip picture, a panorama. One direction-coded cube is handed over in
// each form; the forms that carry the faces themselves must give the very
// bytes the six face files give, with every projection and renderer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <math.h>

#include <string>
#include <vector>

#include "image/png_writer.h"
#include "tests/unit/direction_cube.h"
#include "tests/unit/loader_test_support.h"

namespace {

using direction_cube::Bytes;
using direction_cube::Picture;

const int kSide = 64;

struct CliRun {
    int code = -1;
    std::string err;
};

class CliCubeInputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/lumivex-cube-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0); }

    CliRun Generate(const std::string& args)
    {
        std::string command =
            "cd '" + dir + "' && '" LUMIVEX_CLI "' generate " + args + " 2>'" + dir + "/stderr' >/dev/null";
        CliRun run;
        int status = system(command.c_str());
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        Bytes err = loader_test::ReadFixture(dir + "/stderr");
        run.err.assign(err.begin(), err.end());
        return run;
    }

    Bytes Output(const std::string& name) { return loader_test::ReadFixture(dir + "/" + name); }

    // The sphere map of the panorama file against that of the six faces at
    // one setting: within the resampling both panoramas are held to.
    void ExpectPanoramaGivesFacesMap(const std::string& faces, const std::string& panorama, const char* setting);

    void Write(const std::string& name, const Bytes& bytes)
    {
        loader_test::TempFile::WriteAt(dir + "/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // The cube as six PPM faces, a DDS cube map, the four layouts (the
    // horizontal cross as PNG, to go through a second format) and a
    // panorama; returns the options naming the six faces.
    std::string WriteCube(int n)
    {
        const char* options[6] = {"--back", "--front", "--left", "--right", "--bottom", "--top"};  // CubeFace order
        std::string faces;
        for (int face = 0; face < 6; ++face) {
            std::string name = "face" + std::to_string(face) + ".ppm";
            EXPECT_TRUE(direction_cube::WritePpm(dir + "/" + name, direction_cube::LumivexFace(face, n)));
            faces += std::string(options[face]) + " " + name + " ";
        }
        Write("cube.dds", direction_cube::CubeMapDds(n, false, 3));
        Picture strips[2] = {{6 * n, n, Bytes((size_t)36 * n * n * 4 / 6)}, {n, 6 * n, Bytes((size_t)6 * n * n * 4)}};
        strips[0].rgba.resize((size_t)6 * n * n * 4);
        for (int stored = 0; stored < 6; ++stored) {
            Picture f = direction_cube::Direct3dFace(stored, n);
            direction_cube::Paste(&strips[0], f, stored, 0);
            direction_cube::Paste(&strips[1], f, 0, stored);
        }
        EXPECT_TRUE(direction_cube::WritePpm(dir + "/hstrip.ppm", strips[0]));
        EXPECT_TRUE(direction_cube::WritePpm(dir + "/vstrip.ppm", strips[1]));
        // The crosses as their documentation draws them (cells of Back,
        // Front, Left, Right, Bottom, Top; the vertical cross's Back turned).
        const int cells[2][6][2] = {{{3, 1}, {1, 1}, {0, 1}, {2, 1}, {1, 2}, {1, 0}},
                                    {{1, 3}, {1, 1}, {0, 1}, {2, 1}, {1, 2}, {1, 0}}};
        Picture crosses[2] = {{4 * n, 3 * n, Bytes((size_t)12 * n * n * 4, 0)},
                              {3 * n, 4 * n, Bytes((size_t)12 * n * n * 4, 0)}};
        for (int c = 0; c < 2; ++c)
            for (int face = 0; face < 6; ++face) {
                Picture f = direction_cube::LumivexFace(face, n);
                if (c == 1 && face == Back) f = direction_cube::Turned180(f);
                direction_cube::Paste(&crosses[c], f, cells[c][face][0], cells[c][face][1]);
            }
        Bytes bottomUpBgr;
        for (int y = crosses[0].height - 1; y >= 0; --y)
            for (int x = 0; x < crosses[0].width; ++x) {
                const unsigned char* p = crosses[0].At(x, y);
                bottomUpBgr.insert(bottomUpBgr.end(), {p[2], p[1], p[0]});
            }
        EXPECT_EQ(WritePngFile((dir + "/hcross.png").c_str(), bottomUpBgr.data(), crosses[0].width,
                               crosses[0].height, (uint32_t)crosses[0].width * 3, nullptr),
                  1);
        EXPECT_TRUE(direction_cube::WritePpm(dir + "/vcross.ppm", crosses[1]));
        EXPECT_TRUE(direction_cube::WritePpm(dir + "/panorama.ppm", direction_cube::Panorama(4 * n)));
        return faces;
    }

    std::string dir;
};

TEST_F(CliCubeInputs, CubeMapAndLayoutsGiveTheSixFacesSphereMapByteForByte)
{
    std::string faces = WriteCube(kSide);
    const char* settings[] = {
        "--size 128x128",
        "--size 96x80 --tessellation 40 --no-fill-corners",
        "--size 128x128 --projection mirror-ball --samples 2",
        "--size 100x100 --projection angular --no-fill-corners --threads 3",
        "--size 128x128 --renderer gl",
    };
    const char* sources[] = {"--cubemap cube.dds", "--cross hcross.png", "--cross vcross.ppm",
                             "--cross hstrip.ppm", "--cross vstrip.ppm --layout vstrip"};
    for (const char* setting : settings) {
        SCOPED_TRACE(setting);
        CliRun reference = Generate(faces + setting + " -o faces.bmp");
        ASSERT_EQ(reference.code, 0) << reference.err;
        Bytes want = Output("faces.bmp");
        ASSERT_GT(want.size(), 54u);
        for (const char* source : sources) {
            SCOPED_TRACE(source);
            CliRun run = Generate(std::string(source) + " " + setting + " -o single.bmp");
            ASSERT_EQ(run.code, 0) << run.err;
            EXPECT_TRUE(Output("single.bmp") == want) << "not the six faces' sphere map";
        }
    }
}

// Largest and typical difference between two BMP files of one size.
struct Difference {
    int largest = 0;
    double mean = 0;
    double within1 = 0;  // share of samples within 1 level
};

Difference Compare(const Bytes& a, const Bytes& b)
{
    Difference d;
    if (a.size() != b.size() || a.size() <= 54) {
        d.largest = 256;
        return d;
    }
    size_t close = 0;
    double sum = 0;
    for (size_t i = 54; i < a.size(); ++i) {
        int step = abs(a[i] - b[i]);
        d.largest = std::max(d.largest, step);
        sum += step;
        close += step <= 1;
    }
    d.mean = sum / (double)(a.size() - 54);
    d.within1 = (double)close / (double)(a.size() - 54);
    return d;
}

void CliCubeInputs::ExpectPanoramaGivesFacesMap(const std::string& faces, const std::string& panorama,
                                                const char* setting)
{
    SCOPED_TRACE(setting);
    ASSERT_EQ(Generate(faces + setting + " -o faces.bmp").code, 0);
    CliRun run = Generate("--equirect " + panorama + " " + setting + " -o panorama.bmp");
    ASSERT_EQ(run.code, 0) << run.err;
    Difference d = Compare(Output("faces.bmp"), Output("panorama.bmp"));
    EXPECT_LE(d.largest, 2) << "mean " << d.mean << ", within 1 level " << d.within1;
    EXPECT_GE(d.within1, 0.999);
}

// The panorama is the same cube sampled on another grid: the sphere maps
// agree within what resampling a smooth picture twice allows. Measured: at
// most 2 levels apart, and 99.97% or more of the samples within 1, for a
// 64-pixel cube against a 512 x 256 panorama, at 128 and 512 pixels, in
// every projection. A wrong turn of the panorama, a seam at the Back
// meridian or at a pole, or a black pixel shows as tens of levels.
TEST_F(CliCubeInputs, APanoramaGivesTheSixFacesSphereMapWithinItsResampling)
{
    std::string faces = WriteCube(kSide);
    const char* settings[] = {
        "--size 128x128 --projection mirror-ball",
        "--size 128x128 --projection angular --samples 2",
        "--size 128x128 --projection classic",
        "--size 96x80 --projection classic --tessellation 40 --no-fill-corners",
        "--size 100x100 --projection angular --no-fill-corners",
    };
    for (const char* setting : settings) ExpectPanoramaGivesFacesMap(faces, "panorama.ppm", setting);
}

// A peer's panorama: Hugin's nona maps the six faces (90-degree rectilinear
// views, Front at yaw 0, Right at yaw 90, Top at pitch 90) to an
// equirectangular picture by its own conventions. Read with --equirect it
// must give the six faces' sphere map as closely as our own panorama does.
TEST_F(CliCubeInputs, AHuginPanoramaOfTheSixFacesGivesTheirSphereMap)
{
    if (access("/usr/bin/nona", X_OK) != 0 || access("/usr/bin/convert", X_OK) != 0)
        GTEST_SKIP() << "skipped: Hugin's nona or ImageMagick is not installed";
    std::string faces = WriteCube(kSide);
    const char* views[6] = {"y180 p0", "y0 p0", "y-90 p0", "y90 p0", "y0 p-90", "y0 p90"};  // CubeFace order
    std::string pto = "p f2 w512 h256 v360 n\"TIFF c:NONE\" R0 E0\nm i5\n";
    for (int face = 0; face < 6; ++face) {
        std::string tif = "face" + std::to_string(face) + ".tif";
        ASSERT_EQ(system(("cd '" + dir + "' && /usr/bin/convert face" + std::to_string(face) + ".ppm -compress None " +
                          tif).c_str()),
                  0);
        pto += "i w" + std::to_string(kSide) + " h" + std::to_string(kSide) + " f0 v90 " + views[face] + " r0 n\"" +
               dir + "/" + tif + "\"\n";
    }
    Write("cube.pto", Bytes(pto.begin(), pto.end()));
    ASSERT_EQ(system(("cd '" + dir + "' && nona -o hugin -m TIFF cube.pto >/dev/null 2>&1 && /usr/bin/convert hugin.tif "
                      "-alpha off -depth 8 hugin.ppm")
                         .c_str()),
              0);
    for (const char* setting : {"--size 256x256 --projection mirror-ball", "--size 256x256 --projection angular"})
        ExpectPanoramaGivesFacesMap(faces, "hugin.ppm", setting);
}

TEST_F(CliCubeInputs, InputsThatAreNoCubeAreRefusedWithTheirReason)
{
    std::string faces = WriteCube(8);
    Write("five-faces.dds", direction_cube::CubeMapDds(8, false, 1, 0xFE00 & ~0x4000));
    Write("texture.dds", direction_cube::CubeMapDds(8, false, 1, 0));
    ASSERT_TRUE(direction_cube::WritePpm(dir + "/square.ppm", direction_cube::LumivexFace(Front, 8)));
    struct Case {
        std::string args;
        int code;
        const char* message;
    } cases[] = {
        {"--cubemap five-faces.dds", 1, "cannot load five-faces.dds as a cube map: the cube map lacks faces"},
        {"--cubemap texture.dds", 1, "cannot load texture.dds as a cube map: not a DDS cube map"},
        {"--cubemap missing.dds", 1, "cannot load missing.dds as a cube map: no such file"},
        {"--cross square.ppm", 1, "square.ppm is 8 x 8, which is no cube layout"},
        {"--cross panorama.ppm", 1, "panorama.ppm is 64 x 32, which is no cube layout"},
        {"--cross hstrip.ppm --layout hcross", 1, "hstrip.ppm is 48 x 8, which is not a hcross layout"},
        {"--cross missing.png", 1, "cannot load missing.png"},
        {"--equirect hstrip.ppm", 2, "hstrip.ppm is 48 x 8; an equirectangular panorama is twice as wide as high"},
        {"--equirect panorama.ppm --renderer gl", 2, "a panorama is drawn by the CPU renderer"},
        {"--cross hcross.png --layout diamond", 2, "--layout needs hcross, vcross, hstrip or vstrip, got 'diamond'"},
        {"--cubemap cube.dds --layout hcross", 2, "--layout goes with --cross"},
        {"--cubemap cube.dds --cross hcross.png", 2, "give one source"},
        {faces + "--equirect panorama.ppm", 2, "give one source"},
        {"--autoload face0.ppm --cubemap cube.dds", 2, "give one source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun run = Generate(c.args + " -o out.bmp");
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(access((dir + "/out.bmp").c_str(), F_OK), 0) << "nothing written";
    }
}

}  // namespace
