// lumivex-cli generate --to: the outputs other than the sphere map, checked
// with the direction-coded cube (each texel's colour is its view direction),
// read back by the test's own readers and by lumivex-cli itself.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/unit/direction_cube.h"
#include "tests/unit/loader_test_support.h"

namespace {

using direction_cube::Bytes;
using direction_cube::Picture;

const int kSide = 64;

struct CliRun {
    int code = -1;
    std::string out, err;
};

// A 24-bit BMP file as lumivex-cli writes it, top row first; empty when it
// is not one.
Picture ReadBmp(const Bytes& file)
{
    Picture picture;
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return picture;
    auto u32 = [&](size_t at) { return (uint32_t)(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24); };
    int width = (int)u32(18), height = (int)u32(22);
    size_t row = ((size_t)3 * width + 3) & ~(size_t)3;
    if (file.size() < 54 + row * height) return picture;
    picture = Picture{width, height, Bytes((size_t)width * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* in = &file[54 + (size_t)(height - 1 - y) * row + 3 * (size_t)x];
            unsigned char* out = picture.At(x, y);
            out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
        }
    return picture;
}

// The direction the centre of pixel (x, y) of an equirectangular panorama
// shows: Front at the middle, turning right to the right, the top straight up.
void PanoramaDirection(const Picture& pano, int x, int y, double d[3])
{
    double longitude = ((x + 0.5) / pano.width - 0.5) * 2.0 * M_PI;
    double latitude = (0.5 - (y + 0.5) / pano.height) * M_PI;
    d[0] = cos(latitude) * sin(longitude);
    d[1] = sin(latitude);
    d[2] = -cos(latitude) * cos(longitude);
}

// The angle in degrees between the direction a colour encodes and d.
double AngleToColour(const unsigned char* colour, const double d[3])
{
    double c[3], cc = 0, dd = 0, cd = 0;
    for (int i = 0; i < 3; ++i) {
        c[i] = colour[i] / 255.0 * 2.0 - 1.0;
        cc += c[i] * c[i], dd += d[i] * d[i], cd += c[i] * d[i];
    }
    double cosine = cd / sqrt(cc * dd);
    return acos(std::min(1.0, std::max(-1.0, cosine))) * 180.0 / M_PI;
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[(size_t)(share * (double)(values.size() - 1))];
}

class CliCubeOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/lumivex-outputs-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        const char* options[6] = {"--back", "--front", "--left", "--right", "--bottom", "--top"};  // CubeFace order
        for (int face = 0; face < 6; ++face) {
            std::string name = "face" + std::to_string(face) + ".ppm";
            ASSERT_TRUE(direction_cube::WritePpm(dir + "/" + name, direction_cube::LumivexFace(face, kSide)));
            faces += std::string(options[face]) + " " + name + " ";
        }
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0); }

    CliRun Generate(const std::string& args)
    {
        std::string command = "cd '" + dir + "' && '" LUMIVEX_CLI "' generate " + args + " 2>'" + dir +
                              "/stderr' >'" + dir + "/stdout'";
        CliRun run;
        int status = system(command.c_str());
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        Bytes err = loader_test::ReadFixture(dir + "/stderr"), out = loader_test::ReadFixture(dir + "/stdout");
        run.err.assign(err.begin(), err.end());
        run.out.assign(out.begin(), out.end());
        return run;
    }
    Bytes Output(const std::string& name) { return loader_test::ReadFixture(dir + "/" + name); }
    bool Exists(const std::string& name) { return access((dir + "/" + name).c_str(), F_OK) == 0; }

    std::string dir, faces;
};

// Every pixel of the panorama shows its own direction: centre Front,
// turning right goes right, the top row straight up.
TEST_F(CliCubeOutputs, TheEquirectShowsEachPixelsDirection)
{
    for (const char* setting : {"", "--size 512x256", "--size 200x100 --samples 3"}) {
        SCOPED_TRACE(setting);
        CliRun run = Generate(faces + "--to equirect " + setting + " -o pano.bmp");
        ASSERT_EQ(run.code, 0) << run.err;
        Picture pano = ReadBmp(Output("pano.bmp"));
        if (setting[0] == 0) {
            EXPECT_EQ(pano.width, 4 * kSide);
            EXPECT_EQ(pano.height, 2 * kSide);
        }
        ASSERT_EQ(pano.width, 2 * pano.height);
        std::vector<double> angles;
        for (int y = 0; y < pano.height; ++y)
            for (int x = 0; x < pano.width; ++x) {
                double d[3];
                PanoramaDirection(pano, x, y, d);
                angles.push_back(AngleToColour(pano.At(x, y), d));
            }
        EXPECT_LE(Percentile(angles, 0.5), 1.0);
        EXPECT_LE(Percentile(angles, 0.99), 3.0);
    }
}

// A peer's equirect of the same faces: Hugin's nona (90-degree rectilinear
// views, Front at yaw 0, Right at yaw 90, Top at pitch 90) and ours agree
// pixel by pixel within what two resamplings of a smooth picture allow.
TEST_F(CliCubeOutputs, TheEquirectAgreesWithHuginsNona)
{
    if (access("/usr/bin/nona", X_OK) != 0 || access("/usr/bin/convert", X_OK) != 0)
        GTEST_SKIP() << "skipped: Hugin's nona or ImageMagick is not installed";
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
    loader_test::TempFile::WriteAt(dir + "/cube.pto", pto);
    ASSERT_EQ(system(("cd '" + dir + "' && nona -o hugin -m TIFF cube.pto >/dev/null 2>&1 && /usr/bin/convert hugin.tif "
                      "-alpha off -depth 8 -type TrueColor BMP3:hugin.bmp")
                         .c_str()),
              0);
    ASSERT_EQ(Generate(faces + "--to equirect --size 512x256 -o ours.bmp").code, 0);
    Picture hugin = ReadBmp(Output("hugin.bmp")), ours = ReadBmp(Output("ours.bmp"));
    ASSERT_EQ(hugin.width, 512);
    ASSERT_EQ(ours.width, 512);
    std::vector<double> apart;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const unsigned char* h = hugin.At(x, y);
            double d[3];
            for (int c = 0; c < 3; ++c) d[c] = h[c] / 255.0 * 2.0 - 1.0;
            apart.push_back(AngleToColour(ours.At(x, y), d));
        }
    EXPECT_LE(Percentile(apart, 0.5), 1.0);
    EXPECT_LE(Percentile(apart, 0.99), 3.0);
}

// Faces to each single-file form and back as input: the same sphere map, byte
// for byte; so are the faces copied at their own size.
TEST_F(CliCubeOutputs, EveryCubeFormReadsBackAsTheSameSphereMap)
{
    ASSERT_EQ(Generate(faces + "--size 128x128 -o want.bmp").code, 0);
    Bytes want = Output("want.bmp");
    ASSERT_GT(want.size(), 54u);
    struct Case {
        const char* to;
        const char* file;
        const char* input;
    } cases[] = {
        {"hcross", "x.png", "--cross x.png"},       {"vcross", "x.bmp", "--cross x.bmp"},
        {"hstrip", "x.bmp", "--cross x.bmp"},       {"vstrip", "x.bmp", "--cross x.bmp --layout vstrip"},
        {"cubemap", "x.dds", "--cubemap x.dds"},    {"faces", "x.bmp", "--autoload x_FR.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        CliRun run = Generate(faces + "--to " + c.to + " -o " + c.file);
        ASSERT_EQ(run.code, 0) << run.err;
        run = Generate(std::string(c.input) + " --size 128x128 -o got.bmp");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(Output("got.bmp") == want) << "not the faces' sphere map";
    }
    Picture front = ReadBmp(Output("x_FR.bmp"));
    Picture original = direction_cube::LumivexFace(Front, kSide);
    EXPECT_TRUE(front.rgba == original.rgba) << "Front not copied pixel for pixel";
}

// The DDS file read field by field, as any reader of the format would: an
// uncompressed 32-bit BGRA cube map of all six faces, +X ... -Z holding
// Direct3D's faces of the same cube.
TEST_F(CliCubeOutputs, TheCubeMapIsAPlainDirect3dCubeMap)
{
    ASSERT_EQ(Generate(faces + "--to cubemap -o cube.dds").code, 0);
    Bytes dds = Output("cube.dds");
    ASSERT_EQ(dds.size(), 128u + 6u * 4u * kSide * kSide);
    auto u32 = [&](size_t at) { return (uint32_t)(dds[at] | dds[at + 1] << 8 | dds[at + 2] << 16 | dds[at + 3] << 24); };
    EXPECT_EQ(std::string(dds.begin(), dds.begin() + 4), "DDS ");
    EXPECT_EQ(u32(4), 124u);
    EXPECT_EQ(u32(12), (uint32_t)kSide);  // height
    EXPECT_EQ(u32(16), (uint32_t)kSide);  // width
    EXPECT_EQ(u32(76), 32u);              // pixel format size
    EXPECT_EQ(u32(80) & 0x44u, 0x40u);    // RGB, no FourCC
    EXPECT_EQ(u32(88), 32u);
    EXPECT_EQ(u32(92), 0x00FF0000u);
    EXPECT_EQ(u32(96), 0x0000FF00u);
    EXPECT_EQ(u32(100), 0x000000FFu);
    EXPECT_EQ(u32(112) & 0xFE00u, 0xFE00u);  // a cube map with all six faces
    for (int stored = 0; stored < 6; ++stored) {
        SCOPED_TRACE(stored);
        Picture want = direction_cube::Direct3dFace(stored, kSide);
        int largest = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const unsigned char* p = &dds[128 + (size_t)stored * 4 * kSide * kSide + 4 * ((size_t)y * kSide + x)];
                const unsigned char* w = want.At(x, y);
                for (int c = 0; c < 3; ++c) largest = std::max(largest, abs(p[2 - c] - w[c]));
                EXPECT_EQ(p[3], 255);
            }
        EXPECT_LE(largest, 1);
    }
}

// A smooth environment (a panorama) made into a cross: the largest jump
// between neighbours across a face edge is no larger than inside a face.
TEST_F(CliCubeOutputs, FaceEdgesShowNoSeam)
{
    ASSERT_TRUE(direction_cube::WritePpm(dir + "/pano.ppm", direction_cube::Panorama(4 * kSide)));
    CliRun run = Generate("--equirect pano.ppm --to hcross -o cross.bmp");
    ASSERT_EQ(run.code, 0) << run.err;
    Picture cross = ReadBmp(Output("cross.bmp"));
    const int n = 2 * kSide;  // a quarter of the panorama's width
    ASSERT_EQ(cross.width, 4 * n);
    int inside = 0, across = 0;
    for (int y = n; y < 2 * n; ++y)
        for (int x = 0; x + 1 < 4 * n; ++x) {
            int jump = 0;
            for (int c = 0; c < 3; ++c) jump = std::max(jump, abs(cross.At(x, y)[c] - cross.At(x + 1, y)[c]));
            int& largest = (x + 1) % n == 0 ? across : inside;
            largest = std::max(largest, jump);
        }
    EXPECT_GT(inside, 0);
    EXPECT_LE(across, inside + 1);
}

TEST_F(CliCubeOutputs, FacesAreNamedAfterTheOutputAndPrinted)
{
    struct Case {
        const char* scheme;
        const char* front;
    } cases[] = {{"", "set_FR.png"}, {"--face-names posx", "set_posz.png"}, {"--face-names px", "set_pz.png"},
                 {"--face-names words", "set_front.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        CliRun run = Generate(faces + "--to faces " + c.scheme + " -o set.png");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(Exists(c.front));
        EXPECT_NE(run.out.find(std::string("wrote ") + c.front + "\n"), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6);
    }
}

// In linear light too: an HDR panorama and a cross of HDR faces, read back,
// give the 8-bit panorama within the precision of Radiance's RGBE.
TEST_F(CliCubeOutputs, HdrOutputsHoldTheSamePanorama)
{
    ASSERT_EQ(Generate(faces + "--to equirect -o direct.bmp").code, 0);
    Picture direct = ReadBmp(Output("direct.bmp"));
    for (const char* hdr : {"--to equirect -o pano.hdr", "--to hcross -o cross.hdr"}) {
        SCOPED_TRACE(hdr);
        CliRun run = Generate(faces + hdr);
        ASSERT_EQ(run.code, 0) << run.err;
        std::string input = hdr[5] == 'e' ? "--equirect pano.hdr" : "--cross cross.hdr";
        run = Generate(input + " --to equirect --size " + std::to_string(direct.width) + "x" +
                       std::to_string(direct.height) + " -o back.bmp");
        ASSERT_EQ(run.code, 0) << run.err;
        Picture back = ReadBmp(Output("back.bmp"));
        ASSERT_EQ(back.width, direct.width);
        int largest = 0;
        double sum = 0;
        for (size_t k = 0; k < back.rgba.size(); ++k) {
            largest = std::max(largest, abs(back.rgba[k] - direct.rgba[k]));
            sum += abs(back.rgba[k] - direct.rgba[k]);
        }
        // RGBE shares one exponent: a channel far below the brightest keeps
        // few bits, and the sRGB curve is steep in the dark (measured: at
        // most 9 levels, a fraction of a level on average).
        EXPECT_LE(largest, 12);
        EXPECT_LE(sum / (double)back.rgba.size(), 1.0);
    }
}

TEST_F(CliCubeOutputs, CombinationsThatCannotWorkAreRefusedWithTheReason)
{
    struct Case {
        std::string args;
        const char* message;
    } cases[] = {
        {"--to equirect --renderer gl -o out.bmp", "--renderer gl draws sphere maps"},
        {"--to faces -o out", "out: no extension to tell its format"},
        {"--to equirect --size 300x100 -o out.bmp", "twice as wide as high"},
        {"--to hcross --size 300x100 -o out.bmp", "whole square faces"},
        {"--to cubemap --size 64x32 -o out.dds", "W equal to H"},
        {"--to cubemap -o out.hdr", "out.hdr: hdr is not a format this output is written in; this output is written as dds"},
        {"--to cubemap --exposure 1 -o out.dds", "writes 8-bit faces"},
        {"--to faces -o - --format png", "-o - cannot hold"},
        {"--to sideways -o out.bmp", "--to needs classic, mirror-ball, angular, equirect, faces"},
        {"--to faces --face-names nato -o out.bmp", "--face-names needs lumivex, posx, px or words, got 'nato'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun run = Generate(faces + c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(Exists("out.bmp") || Exists("out") || Exists("out.dds") || Exists("out.hdr"));
    }
}

// A light probe made by its textbook formula, direction-coded: a mirrored
// ball photographed from Front (the view reflected off its normal, mapped to
// the world: the camera's right is Left), and an angular map (pi r from
// Front, mirrored likewise). Outside the disc black.
Picture TextbookProbe(bool mirrorBall, int side)
{
    Picture picture{side, side, Bytes((size_t)side * side * 4, 0)};
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            double x = 2.0 * (px + 0.5) / side - 1.0, y = 1.0 - 2.0 * (py + 0.5) / side, r = sqrt(x * x + y * y);
            unsigned char* p = picture.At(px, py);
            p[3] = 255;
            if (r > 1.0) continue;
            if (mirrorBall) {
                double nz = sqrt(1.0 - r * r);  // the ball's normal (x, y, nz), facing the camera
                double reflected[3] = {2 * nz * x, 2 * nz * y, 2 * nz * nz - 1};  // of the view (0, 0, -1)
                direction_cube::PutDirection(p, -reflected[0], reflected[1], -reflected[2]);
            } else {
                double theta = M_PI * r, k = r > 0 ? sin(theta) / r : 0;
                direction_cube::PutDirection(p, -k * x, k * y, -cos(theta));
            }
        }
    return picture;
}

TEST_F(CliCubeOutputs, ProbesMadeByTheTextbookFormulasGiveTheirDirections)
{
    for (bool mirrorBall : {true, false}) {
        SCOPED_TRACE(mirrorBall ? "mirror ball" : "angular");
        ASSERT_TRUE(direction_cube::WritePpm(dir + "/probe.ppm", TextbookProbe(mirrorBall, 256)));
        CliRun run = Generate(std::string(mirrorBall ? "--mirror-ball" : "--angular") +
                              " probe.ppm --to equirect --size 512x256 -o pano.bmp");
        ASSERT_EQ(run.code, 0) << run.err;
        Picture pano = ReadBmp(Output("pano.bmp"));
        ASSERT_EQ(pano.width, 512);
        std::vector<double> angles;
        for (int y = 0; y < pano.height; ++y)
            for (int x = 0; x < pano.width; ++x) {
                double d[3];
                PanoramaDirection(pano, x, y, d);
                if (acos(-d[2]) * 180.0 / M_PI > 75.0) continue;  // 150 degrees around Front
                angles.push_back(AngleToColour(pano.At(x, y), d));
            }
        EXPECT_LE(Percentile(angles, 0.5), 1.0);
    }
    Picture oblong{64, 32, Bytes((size_t)64 * 32 * 4, 255)};
    ASSERT_TRUE(direction_cube::WritePpm(dir + "/oblong.ppm", oblong));
    CliRun run = Generate("--angular oblong.ppm --to equirect -o pano2.bmp");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("oblong.ppm is 64 x 32; a light probe is square"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists("pano2.bmp"));
}

// Yaw right, pitch up, roll clockwise: what the centre of the view shows,
// and where Top goes when the view rolls.
TEST_F(CliCubeOutputs, RotateTurnsTheViewYawPitchRollInThatOrder)
{
    struct Case {
        const char* angles;
        int x, y;             // a point of a 65 x 65 sphere map, from its top left
        double direction[3];  // what it must show
    } cases[] = {
        {"90,0,0", 32, 32, {1, 0, 0}},   {"-90,0,0", 32, 32, {-1, 0, 0}}, {"0,90,0", 32, 32, {0, 1, 0}},
        {"180,0,0", 32, 32, {0, 0, 1}},  {"90,90,0", 32, 32, {0, 1, 0}},  {"90,45,0", 32, 32, {0.7071, 0.7071, 0}},
        {"0,0,90", 32, 32, {0, 0, -1}},  {"0,0,90", 32, 16, {1, 0, 0}},  {"90,0,90", 32, 16, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angles);
        CliRun run = Generate(faces + "--projection angular --size 65x65 --rotate " + c.angles + " -o map.bmp");
        ASSERT_EQ(run.code, 0) << run.err;
        Picture map = ReadBmp(Output("map.bmp"));
        ASSERT_EQ(map.width, 65);
        EXPECT_LE(AngleToColour(map.At(c.x, c.y), c.direction), 4.0);
    }
    // Rolled clockwise by 90 degrees, the view's up leans to its right: the
    // top row of the panorama (straight up in the view) shows Right.
    ASSERT_EQ(Generate(faces + "--to equirect --size 256x128 --rotate 0,0,90 -o rolled.bmp").code, 0);
    Picture rolled = ReadBmp(Output("rolled.bmp"));
    const double right[3] = {1, 0, 0};
    EXPECT_LE(AngleToColour(rolled.At(128, 0), right), 4.0) << "the top row is not Right";
    EXPECT_EQ(Generate(faces + "--rotate 90,0 -o x.bmp").code, 2);
    EXPECT_EQ(Generate(faces + "--rotate 90,0,0 --renderer gl -o x.bmp").code, 2);
}

// Other tools' face names, as --to faces writes them and in other cases and
// separators, read back by --autoload as the same set.
TEST_F(CliCubeOutputs, AutoloadReadsTheCommonNamingSchemes)
{
    ASSERT_EQ(Generate(faces + "--size 64x64 -o want.bmp").code, 0);
    Bytes want = Output("want.bmp");
    // Written under Lumivex's names, then renamed: dialog order Front, Back,
    // Left, Right, Top, Bottom.
    const char* lumivex[6] = {"FR", "BK", "LT", "RT", "TP", "BT"};
    struct Case {
        const char* folder;
        const char* names[6];
        const char* pick;
    } cases[] = {
        {"a", {"posz.bmp", "negz.bmp", "negx.bmp", "posx.bmp", "posy.bmp", "negy.bmp"}, "posx.bmp"},
        {"b", {"sky_PZ.bmp", "sky_NZ.bmp", "sky_NX.bmp", "sky_PX.bmp", "sky_PY.bmp", "sky_NY.bmp"}, "sky_NY.bmp"},
        {"c", {"Sky-Front.bmp", "Sky-Back.bmp", "Sky-Left.bmp", "Sky-Right.bmp", "Sky-Top.bmp", "Sky-Bottom.bmp"},
         "Sky-Top.bmp"},
        {"d", {"env.f.bmp", "env.b.bmp", "env.l.bmp", "env.r.bmp", "env.u.bmp", "env.d.bmp"}, "env.d.bmp"},
        {"e", {"right.bmp", "left.bmp", "top.bmp", "bottom.bmp", "front.bmp", "back.bmp"}, "right.bmp"},
    };
    ASSERT_EQ(Generate(faces + "--to faces -o set.bmp").code, 0);
    for (Case& c : cases) {
        SCOPED_TRACE(c.pick);
        ASSERT_EQ(system(("mkdir -p '" + dir + "/" + c.folder + "'").c_str()), 0);
        if (std::string(c.folder) == "e") {  // words in the order right left top bottom front back
            const char* order[6] = {"RT", "LT", "TP", "BT", "FR", "BK"};
            for (int i = 0; i < 6; ++i)
                ASSERT_EQ(system(("cp '" + dir + "/set_" + order[i] + ".bmp' '" + dir + "/e/" + c.names[i] + "'").c_str()), 0);
        } else {
            for (int i = 0; i < 6; ++i)
                ASSERT_EQ(system(("cp '" + dir + "/set_" + lumivex[i] + ".bmp' '" + dir + "/" + c.folder + "/" +
                                  c.names[i] + "'").c_str()),
                          0);
        }
        CliRun run = Generate(std::string("--autoload ") + c.folder + "/" + c.pick + " --size 64x64 -o got.bmp");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(Output("got.bmp") == want);
    }
    // Two sets for one name, neither in the case of the name given.
    ASSERT_EQ(system(("mkdir '" + dir + "/two' && cd '" + dir + "/two' && for t in posx negx posy negy posz negz; do "
                      "cp ../set_FR.bmp sky_$t.bmp; cp ../set_FR.bmp sky_$(echo $t | tr a-z A-Z).bmp; done && "
                      "cp ../set_FR.bmp sky_Posx.bmp")
                         .c_str()),
              0);
    CliRun run = Generate("--autoload two/sky_Posx.bmp -o amb.bmp");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "lumivex-cli: two/sky_Posx.bmp: the folder holds two sets for that name, two/sky_posz.bmp and "
                       "two/sky_POSZ.bmp: rename one set, or name the six faces\n");
    EXPECT_FALSE(Exists("amb.bmp"));
}

}  // namespace
