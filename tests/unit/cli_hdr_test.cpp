// lumivex-cli with HDR faces and outputs: constant faces of radiance 0.01 to
// 120, written by other tools (ImageMagick's HDRI build as run-length
// Radiance, the fixture scripts' OpenEXR writer), from six faces, a cross
// and a panorama, survive to .hdr and .exr outputs within the formats'
// precision (RGBE 1%, half 0.1%) and to an 8-bit output at --exposure -2
// within 2 levels of the sRGB formula; 8-bit faces are taken as sRGB in a
// float output; what the float path cannot do is refused.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "image/float_load.h"
#include "tests/unit/cli_process.h"
#include "tests/unit/float_picture.h"

namespace {

using namespace cli_process;

bool Have(const char* program) { return system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0; }

bool Shell(const std::string& command) { return system(command.c_str()) == 0; }

// A constant colour as a little-endian PFM, which ImageMagick reads.
void PutPfm(const std::string& path, int width, int height, float value)
{
    std::string bytes = "PF\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n";
    for (int i = 0; i < width * height * 3; ++i) bytes.append(reinterpret_cast<const char*>(&value), 4);
    Put(path, bytes);
}

// Half-float OpenEXR, by the fixture scripts' writer.
bool PutExr(const std::string& path, int width, int height, float value)
{
    std::string script = "import sys; sys.path.insert(0, '" + std::string(LUMIVEX_TEST_DATA) +
                         "'); import float_source as f; v = " + std::to_string(value) +
                         "; rows = [[[v, v, v]] * " + std::to_string(width) + "] * " + std::to_string(height) +
                         "; f.write_exr('" + path +
                         "', rows, [('R', lambda p: p[0]), ('G', lambda p: p[1]), ('B', lambda p: p[2])], 'half')";
    return Shell("python3 -c \"" + script + "\"");
}

double Srgb(double linear)
{
    linear = linear < 0 ? 0 : (linear > 1 ? 1 : linear);
    return linear < 0.0031308 ? 12.92 * linear : 1.055 * pow(linear, 1 / 2.4) - 0.055;
}

// The worst relative error of every value of the float file against value.
double WorstError(const std::string& path, double value)
{
    float_picture::Picture picture = float_picture::Load(path);
    if (picture.rgb.empty()) return INFINITY;
    double worst = 0;
    for (float v : picture.rgb) worst = fmax(worst, fabs(v - value) / value);
    return worst;
}

// The worst distance in levels of a 24-bit BMP's pixel bytes from level.
int WorstLevels(const std::string& path, int level)
{
    std::string bmp = Slurp(path);
    if (bmp.size() < 54) return 1000;
    int worst = 0;
    // Every map here is 32 pixels wide: rows of 96 bytes, no padding.
    for (size_t i = 54; i < bmp.size(); ++i) worst = std::max(worst, abs((unsigned char)bmp[i] - level));
    return worst;
}

TEST(CliHdr, ConstantFacesSurviveToEveryOutput)
{
    if (!Have("convert-im6.q16hdri") || !Have("python3"))
        GTEST_SKIP() << "needs ImageMagick's HDRI build (Debian imagemagick-6.q16hdri) and python3";
    Folder f;
    const char* const tags[6] = {"FR", "BK", "LT", "RT", "TP", "BT"};
    for (double radiance : {0.01, 0.1, 1.0, 18.0, 120.0}) {
        SCOPED_TRACE(radiance);
        PutPfm(f / "face.pfm", 16, 16, (float)radiance);
        PutPfm(f / "cross.pfm", 64, 48, (float)radiance);
        PutPfm(f / "pano.pfm", 64, 32, (float)radiance);
        for (const char* tag : tags) {
            ASSERT_TRUE(Shell("convert-im6.q16hdri " + f / "face.pfm" + " " + f / (std::string("c_") + tag + ".hdr")));
            ASSERT_TRUE(PutExr(f / (std::string("e_") + tag + ".exr"), 16, 16, (float)radiance));
        }
        ASSERT_TRUE(Shell("convert-im6.q16hdri " + f / "cross.pfm" + " " + f / "cross.hdr"));
        ASSERT_TRUE(Shell("convert-im6.q16hdri " + f / "pano.pfm" + " " + f / "pano.hdr"));
        struct Source {
            std::vector<std::string> args;
            double inputPrecision;  // of the faces' own format
        } sources[] = {
            {{"--autoload", f / "c_FR.hdr"}, 0.01},
            {{"--autoload", f / "e_FR.exr"}, 0.0005},
            {{"--cross", f / "cross.hdr"}, 0.01},
            {{"--equirect", f / "pano.hdr"}, 0.01},
        };
        for (const Source& source : sources)
            for (const char* projection : {"classic", "mirror-ball", "angular"}) {
                SCOPED_TRACE(source.args[1] + " " + projection);
                std::vector<std::string> args = {"generate"};
                args.insert(args.end(), source.args.begin(), source.args.end());
                args.insert(args.end(), {"--projection", projection, "--size", "32x32", "--samples", "2"});
                for (const char* output : {"out.hdr", "out.exr", "out.bmp"}) {
                    std::vector<std::string> call = args;
                    call.insert(call.end(), {"-o", f / output});
                    if (std::string(output) == "out.bmp") call.insert(call.end(), {"--exposure", "-2"});
                    Outcome run = RunCli(call, {}, 60);
                    ASSERT_EQ(run.code, 0) << run.err;
                }
                // Both HDR outputs hold the faces' values within both formats' precision.
                EXPECT_LE(WorstError(f / "out.hdr", radiance), source.inputPrecision + 0.01);
                EXPECT_LE(WorstError(f / "out.exr", radiance), source.inputPrecision + 0.001);
                int level = (int)floor(Srgb(radiance * 0.25) * 255 + 0.5);
                EXPECT_LE(WorstLevels(f / "out.bmp", level), 2) << "expected level " << level;
            }
    }
}

// 8-bit faces mixed into a float output are sRGB: 137 is 0.25 of linear
// light, and back at 0 EV 137 again.
TEST(CliHdr, EightBitFacesAreTakenAsSrgb)
{
    Folder f;
    const char* const tags[6] = {"FR", "BK", "LT", "RT", "TP", "BT"};
    for (const char* tag : tags) Put(f / (std::string("s_") + tag + ".tga"), SolidTga(16, 16, 137, 137, 137));
    for (const char* output : {"out.hdr", "out.exr"}) {
        Outcome run = RunCli({"generate", "--autoload", f / "s_FR.tga", "--projection", "angular", "--size", "32x32",
                              "-o", f / output});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_LE(WorstError(f / output, 0.2502), 0.01) << output;
    }
    Outcome run = RunCli({"generate", "--autoload", f / "s_FR.tga", "--projection", "angular", "--size", "32x32",
                          "--exposure", "0", "-o", f / "out.bmp"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(WorstLevels(f / "out.bmp", 137), 0);
}

TEST(CliHdr, WhatTheFloatPathCannotDoIsRefused)
{
    Folder f;
    const char* const tags[6] = {"FR", "BK", "LT", "RT", "TP", "BT"};
    for (const char* tag : tags) Put(f / (std::string("s_") + tag + ".tga"), SolidTga(16, 16, 10, 20, 30));
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"--renderer", "gl", "-o", f / "out.hdr"}, 2, "HDR faces and outputs and --exposure are drawn by the CPU"},
        {{"--renderer", "gl", "--exposure", "1", "-o", f / "out.bmp"}, 2, "drawn by the CPU renderer"},
        {{"--exposure", "bright", "-o", f / "out.bmp"}, 2, "--exposure needs a number of stops from -64 to 64, got 'bright'"},
        {{"--exposure", "65", "-o", f / "out.bmp"}, 2, "--exposure needs"},
        {{"--size", "64x64", "-o", f / "missing/out.exr"}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"generate", "--autoload", f / "s_FR.tga"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome run = RunCli(args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // A damaged HDR face is named with its cause.
    Put(f / "h_FR.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4 +X 4\n");
    for (const char* tag : tags)
        if (std::string(tag) != "FR") Put(f / (std::string("h_") + tag + ".hdr"), Slurp(f / "h_FR.hdr"));
    Outcome run = RunCli({"generate", "--autoload", f / "h_FR.hdr", "-o", f / "out.hdr"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "lumivex-cli: " + f / "h_BK.hdr" + ": damaged or truncated (the back face)\n");
}

}  // namespace
