// The GL sphere map (headless, through LoadFaceSet, UploadFaceTextures and
// CaptureFrame) against the reference computed without GL.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "render/capture.h"
#include "render/cpu_render.h"
#include "render/cube_environment.h"
#include "render/face_set.h"
#include "render/gl_state.h"
#include "render/headless_output.h"
#include "render/output_context.h"
#include "render/generation.h"
#include "render/render_pass.h"
#include "tests/unit/scratch_folder.h"
#include "tests/unit/sphere_map_faces.h"
#include "tests/unit/sphere_map_reference.h"

namespace {

using sphere_map_faces::FaceOf;
using sphere_map_faces::GradientFace;

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;  // as in the bitmap: bottom row first, rows padded to 4 bytes
    reference::Rgb At(int x, int y) const
    {
        size_t row = ((size_t)width * 3 + 3) & ~(size_t)3;
        const uint8_t* p = &bgr[(size_t)y * row + 3 * (size_t)x];
        return {p[2], p[1], p[0]};
    }
};

class SphereMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory = scratch::NewFolder("lumivex-sphere");
        ASSERT_FALSE(directory.empty());
        SetFaces(64, 64);
        Failure failure = {};
        ASSERT_EQ(OpenHeadlessOutput(64, 64, &failure), 1) << FailureText(failure).text;
    }
    static void TearDownTestSuite()
    {
        CloseHeadlessOutput();
        for (int i = 0; i < 6; ++i) unlink(FacePath(i).c_str());
        rmdir(directory.c_str());
        SetRenderSettings(defaultRenderSettings);
    }
    static std::string FacePath(int cube) { return directory + "/face" + std::to_string(cube) + ".tga"; }
    static void SetFaces(int width, int height)
    {
        SetFacesOf([=](int cube) { return GradientFace(cube, width, height); });
    }
    template <typename Make>
    static void SetFacesOf(Make make)
    {
        for (int cube = 0; cube < 6; ++cube) {
            faces[cube] = make(cube);
            ASSERT_EQ(sphere_map_faces::WriteTga(FacePath(cube), faces[cube]), 1);
            prepared[cube] = reference::Prepared(faces[cube], cube);
            snprintf(facePaths[cube], 256, "%s", FacePath(cube).c_str());
        }
    }

    // One generation into the headless output as the driver runs it.
    static Frame Render(const reference::Settings& set)
    {
        RenderSettings settings = defaultRenderSettings;
        settings.tessellation = set.tessellation;
        settings.fillCorners = set.fillCorners;
        SetRenderSettings(settings);
        Frame frame;
        const char* paths[6];
        for (int face = 0; face < 6; ++face) paths[face] = facePaths[face];
        FaceSetFailure failure;
        EXPECT_EQ(LoadFaceSet(paths, settings.threads, &failure), 1) << failure.face;
        EXPECT_EQ(ResizeHeadlessOutput(set.width, set.height), 1);
        EXPECT_EQ(UploadFaceTextures(), 1);
        HBITMAP bitmap = CaptureFrame();
        EXPECT_NE(bitmap, nullptr);
        if (!bitmap) return frame;
        BITMAP info = {};
        EXPECT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, set.width);
        EXPECT_EQ(info.bmHeight, set.height);
        frame.width = info.bmWidth;
        frame.height = info.bmHeight;
        size_t bytes = (((size_t)frame.width * 3 + 3) & ~(size_t)3) * frame.height;
        const uint8_t* bits = static_cast<const uint8_t*>(info.bmBits);
        frame.bgr.assign(bits, bits + bytes);
        DeleteObject(bitmap);
        return frame;
    }

    struct Agreement {
        long compared = 0, outside = 0;
        int worst = 0;
    };
    // Compares every step-th pixel in both directions.
    static Agreement Compare(const Frame& frame, const reference::Settings& set, int step)
    {
        Agreement result;
        for (int y = 0; y < frame.height; y += step)
            for (int x = 0; x < frame.width; x += step) {
                reference::Rgb want = reference::Pixel(prepared, set, x, y), got = frame.At(x, y);
                int diff = std::max({abs(want.r - got.r), abs(want.g - got.g), abs(want.b - got.b)});
                result.worst = std::max(result.worst, diff);
                result.outside += diff > tolerance;
                if (diff > tolerance && getenv("LUMIVEX_DEBUG_REF")) {
                    double nx = (x + 0.5) / set.width * 2 - 1, ny = (y + 0.5) / set.height * 2 - 1;
                    printf("  (%d,%d) r=%.5f want %d %d %d got %d %d %d\n", x, y, sqrt(nx * nx + ny * ny),
                           want.r, want.g, want.b, got.r, got.g, got.b);
                }
                ++result.compared;
            }
        return result;
    }

    static void ExpectAgreement(const struct ReferenceCase& c);
    static const int tolerance = 6;  // 8-bit levels per channel
    static char facePaths[6][256];  // CubeFace order
    static std::string directory;
    static reference::Face faces[6];
    static reference::Face prepared[6];
};
char SphereMapTest::facePaths[6][256];
std::string SphereMapTest::directory;
reference::Face SphereMapTest::faces[6];
reference::Face SphereMapTest::prepared[6];

struct ReferenceCase {
    reference::Settings set;
    int step;                // compare every step-th pixel of every step-th row
    double maxShareOutside;  // of the compared pixels, beyond the tolerance
};

void SphereMapTest::ExpectAgreement(const ReferenceCase& c)
{
    const reference::Settings& set = c.set;
    Frame frame = Render(set);
    ASSERT_EQ(frame.width, set.width);
    Agreement agreement = Compare(frame, set, c.step);
    double share = (double)agreement.outside / agreement.compared;
    printf("%dx%d tessellation %d corners %d: %ld of %ld pixels beyond %d levels (%.3f%%), worst %d\n",
           set.width, set.height, set.tessellation, set.fillCorners, agreement.outside, agreement.compared,
           tolerance, 100 * share, agreement.worst);
    EXPECT_LE(share, c.maxShareOutside) << set.width << "x" << set.height << " tessellation "
                                        << set.tessellation << " corners " << set.fillCorners;
}

// The disc's extent follows the count: 150 ends at radius 0.99978, 20 at
// 0.98769 with a ring left black or filled by the corner quads, odd 151 just
// short of the rim; 1 and 0 draw no disc, so only the corner quads show.
TEST_F(SphereMapTest, TessellationsAndCornersAgreeWithTheReference)
{
    const ReferenceCase cases[] = {
        {{512, 512, 150, 1}, 1, 0.001}, {{512, 512, 150, 0}, 1, 0.001}, {{512, 512, 20, 0}, 1, 0.001},
        {{512, 512, 20, 1}, 1, 0.001},  {{512, 512, 151, 1}, 1, 0.001}, {{512, 512, 151, 0}, 1, 0.001},
        {{256, 256, 1, 1}, 1, 0.001},   {{256, 256, 0, 1}, 1, 0.001},   {{256, 256, 0, 0}, 1, 0.0},
    };
    for (const ReferenceCase& c : cases) ExpectAgreement(c);
}

// Odd sizes split the scissor rectangles unevenly; 1 x 1 leaves Front, Left
// and Bottom no pixel at all; 4096 x 4096 is compared on a sample.
TEST_F(SphereMapTest, WindowSizesAgreeWithTheReference)
{
    const ReferenceCase cases[] = {
        {{511, 511, 150, 1}, 1, 0.001},
        {{640, 480, 150, 1}, 1, 0.001},
        {{1, 1, 150, 1}, 1, 0.0},
        {{4096, 4096, 150, 1}, 61, 0.001},
    };
    for (const ReferenceCase& c : cases) ExpectAgreement(c);
}

// The picture the reference describes, in words: Front in the centre, Left,
// Right, Bottom and Top in their parts, Back on the outer ring, and with a
// tessellation of 20 a black ring outside the disc unless corners are filled.
TEST_F(SphereMapTest, FacesLandInTheirParts)
{
    Frame frame = Render({512, 512, 20, 0});
    ASSERT_EQ(frame.width, 512);
    struct Spot {
        int x, y, face;
    } spots[] = {
        {256, 256, Front}, {40, 256, Left}, {471, 256, Right}, {256, 40, Bottom},
        {256, 471, Top},   {256, 4, Back},  {4, 256, Back},
    };
    for (const Spot& spot : spots) {
        reference::Rgb got = frame.At(spot.x, spot.y);
        EXPECT_EQ(FaceOf(got.b), spot.face) << spot.x << "," << spot.y << " blue " << got.b;
    }
    // Radius 0.995 at 20 degrees: past the disc's 0.98769, where Right's
    // corner quad shows when corners are filled.
    int ringX = (int)(256 + 0.995 * 256 * cos(20 * reference::kPi / 180));
    int ringY = (int)(256 + 0.995 * 256 * sin(20 * reference::kPi / 180));
    reference::Rgb ring = frame.At(ringX, ringY);
    EXPECT_EQ(ring.r + ring.g + ring.b, 0);
    EXPECT_EQ(frame.At(0, 0).r + frame.At(0, 0).g + frame.At(0, 0).b, 0);
    Frame filled = Render({512, 512, 20, 1});
    EXPECT_EQ(FaceOf(filled.At(ringX, ringY).b), Right) << filled.At(ringX, ringY).b;
    EXPECT_EQ(FaceOf(filled.At(10, 30).b), Left) << filled.At(10, 30).b;
    EXPECT_EQ(FaceOf(filled.At(30, 10).b), Bottom) << filled.At(30, 10).b;
}

// The CPU renderer draws the classic map from the faces the GL pass was
// given; with faces of 256 pixels it differs only where the GL's fade dims a
// seam, in lines a pixel wide.
TEST_F(SphereMapTest, CpuClassicMatchesTheGlPass)
{
    SetFaces(256, 256);
    const reference::Settings cases[] = {
        {512, 512, 150, 1}, {512, 512, 150, 0}, {512, 512, 20, 0}, {512, 512, 20, 1},   {512, 512, 151, 1},
        {512, 512, 151, 0}, {256, 256, 1, 1},   {256, 256, 0, 1},  {511, 511, 150, 1},  {640, 480, 150, 1},
        {1, 1, 150, 1},     {4096, 4096, 150, 1},
    };
    for (const reference::Settings& set : cases) {
        Frame gl = Render(set);
        ASSERT_EQ(gl.width, set.width);
        RenderSettings settings = {set.fillCorners, set.tessellation, set.width, set.height, ProjectionClassic, 1, 0};
        Frame cpu = gl;
        Failure failure = {};
        size_t rowSize = ((size_t)set.width * 3 + 3) & ~(size_t)3;
        ASSERT_EQ(RenderSphereMapCpu(settings, FaceSetEnvironment(), cpu.bgr.data(), rowSize, &failure), 1)
            << FailureText(failure).text;
        long beyond = 0;
        for (int y = 0; y < set.height; ++y)
            for (int x = 0; x < set.width; ++x) beyond += sphere_map_faces::Jump(gl.At(x, y), cpu.At(x, y)) > 4;
        double share = (double)beyond / ((double)set.width * set.height);
        printf("%dx%d tessellation %d corners %d: %.3f%% of the pixels beyond 4 levels of the GL's\n", set.width,
               set.height, set.tessellation, set.fillCorners, 100 * share);
        EXPECT_LE(share, 0.005) << set.width << "x" << set.height << " tessellation " << set.tessellation;
    }
    SetFaces(64, 64);
}

// Faces cut from one continuous environment: Back's ring meets Left, Right,
// Bottom and Top with the matching edges. The GL's own fade dims every seam
// of 256-pixel faces by up to about 14 levels; a Back turned the wrong way
// jumps by some 185.
TEST_F(SphereMapTest, BackRingMeetsItsNeighbours)
{
    SetFacesOf([](int cube) { return sphere_map_faces::DirectionFace(cube, 256); });
    Frame frame = Render({512, 512, 150, 1});
    ASSERT_EQ(frame.width, 512);
    int x = 0, y = 0;
    int excess = sphere_map_faces::WorstSeamExcess(
        512, 512, [&](int px, int py) { return frame.At(px, py); }, 0.985, 4 + 1 + 16, &x, &y);
    EXPECT_LE(excess, 0) << "at " << x << "," << y;
    SetFaces(64, 64);
}

}  // namespace
