// The CPU sphere map: the classic projection against the GL-free reference,
// the mirror-ball and angular projections against their analytic angles,
// seams on direction-coded faces, threads and supersampling.
#include <gtest/gtest.h>
#include <math.h>

#include <vector>

#include "render/classic_disc.h"
#include "render/classic_map.h"
#include "render/cpu_render.h"
#include "render/cube_environment.h"
#include "render/face_texture.h"
#include "tests/unit/sphere_map_faces.h"
#include "tests/unit/sphere_map_reference.h"

namespace {

using sphere_map_faces::DegreesFromFront;
using sphere_map_faces::DirectionFace;
using sphere_map_faces::GradientFace;

// Six faces prepared by the reference, handed to the renderer as records.
struct FaceSet {
    reference::Face prepared[6];
    ImageRecord records[6] = {};
    template <typename Make>
    explicit FaceSet(Make make)
    {
        for (int i = 0; i < 6; ++i) {
            prepared[i] = reference::Prepared(make(i), i);
            ImageRecord& r = records[i];
            r.pixels = prepared[i].rgba.data();
            r.width = prepared[i].width, r.height = prepared[i].height;
            r.stride = r.width * 4, r.bitsPerPixel = 32, r.byteSize = (uint32_t)prepared[i].rgba.size();
        }
    }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;  // bottom row first, blue green red, rows padded to 4 bytes
    size_t RowSize() const { return ((size_t)width * 3 + 3) & ~(size_t)3; }
    reference::Rgb At(int x, int y) const
    {
        const uint8_t* p = &bits[(size_t)y * RowSize() + 3 * (size_t)x];
        return {p[2], p[1], p[0]};
    }
};

RenderSettings Settings(int size, SphereProjection projection, int tessellation = 150, int corners = 1)
{
    return RenderSettings{corners, tessellation, size, size, projection, 1, 0};
}

Picture Render(const RenderSettings& settings, const Environment& environment)
{
    Picture picture;
    picture.width = settings.width, picture.height = settings.height;
    picture.bits.assign(picture.RowSize() * settings.height, 0xAB);
    Failure failure = {};
    EXPECT_EQ(RenderSphereMapCpu(settings, environment, picture.bits.data(), picture.RowSize(), &failure), 1)
        << FailureText(failure).text;
    return picture;
}

// The analytic model: the colour of every direction is that direction.
void DirectionColour(const void*, const float direction[3], float rgb[3])
{
    float length = sqrtf(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    for (int i = 0; i < 3; ++i) rgb[i] = (direction[i] / length + 1.0f) * 0.5f * 255.0f;
}
const Environment analytic = {DirectionColour, nullptr, nullptr};

double Radius(const Picture& p, int x, int y)
{
    double nx = (x + 0.5) / p.width * 2 - 1, ny = (y + 0.5) / p.height * 2 - 1;
    return sqrt(nx * nx + ny * ny);
}

// Of every pixel, the share further than 4 levels from the reference.
double ShareBeyondFourLevels(const Picture& picture, const FaceSet& faces, const reference::Settings& set)
{
    long beyond = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            beyond += sphere_map_faces::Jump(picture.At(x, y), reference::Pixel(faces.prepared, set, x, y)) > 4;
    return (double)beyond / ((double)picture.width * picture.height);
}

// With faces of 256 pixels the classic map is the GL pass's: the counts and
// sizes of the GL tests, the disc's extent and the corner quads included.
// GL_LINEAR's taps: texel centres at half steps, the coordinate held to the
// edge texels on both sides, the weight of the second tap in between.
TEST(CpuRenderTest, FaceTapsAreThoseOfGlLinear)
{
    struct Case {
        float s;
        int32_t n, first, second;
        float weight;
    } cases[] = {
        {0.0f, 8, 0, 0, 0.5f},          // before the first centre: both taps on the edge texel
        {0.0625f, 8, 0, 1, 0.0f},       // on the first centre
        {0.09375f, 8, 0, 1, 0.25f},
        {0.5f, 8, 3, 4, 0.5f},
        {0.9375f, 8, 7, 7, 0.0f},       // on the last centre
        {1.0f, 8, 7, 7, 0.5f},          // past it
        {0.06f, 8, -1, 0, 0.98f},       // just below the first centre: the texel below is -1, held to 0
        {-3.0f, 8, 0, 0, 0.5f},         // far outside on either side
        {4096.0f, 8, 7, 7, 0.5f},
        {3.0e7f, 4, 3, 3, 0.0f},        // past 2^23, where a float holds whole numbers only
        {0.5f, 1, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        int32_t first, second;
        float weight;
        FaceTaps(c.s, c.n, &first, &second, &weight);
        float u = c.s * (float)c.n - 0.5f;
        EXPECT_EQ(weight, u - floorf(u)) << c.s << " of " << c.n;
        EXPECT_NEAR(weight, c.weight, 1e-6) << c.s << " of " << c.n;
        EXPECT_EQ(first, c.first < 0 ? 0 : c.first) << c.s << " of " << c.n;
        EXPECT_EQ(second, c.second) << c.s << " of " << c.n;
    }
}

// The classic map's row, drawn in passes over runs of pixels, is the frame
// of each pixel on its own: opaque faces large and small (whose fades meet
// inside the seams) and faces whose alpha varies texel to texel.
TEST(CpuRenderTest, ClassicRowsAreTheirPixelsFrames)
{
    struct Case {
        int faceSize, width, height, tessellation, corners;
        bool translucent;
    } cases[] = {
        {64, 97, 64, 150, 1, false}, {5, 70, 70, 150, 1, false}, {40, 75, 75, 7, 0, true}, {3, 33, 40, 150, 1, true},
        // Rows drawn four pixels at a time and the few left over; no disc
        // at all, with and without the corner quad; a fine disc.
        {16, 3, 3, 150, 1, false}, {16, 130, 50, 0, 1, false}, {16, 64, 64, 2, 0, true}, {200, 257, 255, 1200, 0, false},
    };
    for (const Case& c : cases) {
        FaceSet faces([&](int i) { return GradientFace(i, c.faceSize, c.faceSize); });
        if (c.translucent)
            for (reference::Face& face : faces.prepared)
                for (size_t k = 3; k < face.rgba.size(); k += 4)
                    if (face.rgba[k] != 0) face.rgba[k] = (uint8_t)(k % 5 == 0 ? 255 : 90 + k % 160);
        ClassicMap map;
        ASSERT_EQ(BuildClassicMap(faces.records, c.width, c.height, c.tessellation, c.corners, &map), 1);
        float scaleX = 2.0f / (float)c.width, scaleY = 2.0f / (float)c.height;
        std::vector<unsigned char> row(3 * (size_t)c.width);
        int differing = 0;
        for (int py = 0; py < c.height; ++py) {
            float y = ((float)py + 0.5f) * scaleY - 1.0f;
            ClassicRowAt(map, py, scaleX, y, row.data());
            for (int px = 0; px < c.width; ++px) {
                int32_t frame[3];
                ClassicFrameAt(map, px, py, ((float)px + 0.5f) * scaleX - 1.0f, y, frame);
                for (int k = 0; k < 3; ++k) differing += row[3 * (size_t)px + k] != frame[2 - k];
            }
        }
        EXPECT_EQ(differing, 0) << c.faceSize << "-pixel faces, " << c.width << " x " << c.height;
    }
}

TEST(CpuRenderTest, ClassicAgreesWithTheReference)
{
    FaceSet faces([](int i) { return GradientFace(i, 256, 256); });
    Environment cube = CubeEnvironment(faces.records);
    const reference::Settings cases[] = {
        {512, 512, 150, 1}, {512, 512, 150, 0}, {512, 512, 20, 0}, {512, 512, 20, 1}, {512, 512, 151, 1},
        {512, 512, 151, 0}, {256, 256, 1, 1},   {256, 256, 0, 1},  {256, 256, 0, 0}, {511, 511, 150, 1},
        {640, 480, 150, 1}, {1, 1, 150, 1},
    };
    for (const reference::Settings& set : cases) {
        RenderSettings settings = {set.fillCorners, set.tessellation, set.width, set.height, ProjectionClassic, 1, 0};
        double share = ShareBeyondFourLevels(Render(settings, cube), faces, set);
        printf("%dx%d tessellation %d corners %d: %.3f%% beyond 4 levels\n", set.width, set.height,
               set.tessellation, set.fillCorners, 100 * share);
        EXPECT_LE(share, 0.005) << set.width << "x" << set.height << " " << set.tessellation;
    }
}

// The GL fades a face out over its outermost texel, which for small faces
// leaves dark lines along every cube edge; white faces must give white.
TEST(CpuRenderTest, WhiteFacesOfAnySizeGiveWhite)
{
    for (int size : {2, 3, 16, 64, 256, 1000}) {
        FaceSet faces([size](int) {
            reference::Face face;
            face.width = face.height = size;
            face.rgba.assign((size_t)size * size * 4, 255);
            return face;
        });
        Environment cube = CubeEnvironment(faces.records);
        for (SphereProjection projection : {ProjectionClassic, ProjectionMirrorBall, ProjectionAngular}) {
            Picture picture = Render(Settings(300, projection), cube);
            long dark = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 300; ++x) {
                    reference::Rgb c = picture.At(x, y);
                    dark += std::min({c.r, c.g, c.b}) < 255;
                }
            EXPECT_EQ(dark, 0) << size << " pixel faces, " << ProjectionName(projection);
        }
    }
}

// A pixel at radius r shows the direction 2 asin r (mirror ball) or pi r
// (angular) from Front, on the pixel's own bearing reversed left to right as
// in a mirror (Top up, Left on the right), or on the bearing itself in the
// unmirrored view.
TEST(CpuRenderTest, ProjectionsShowTheirAnalyticAngles)
{
    struct Case {
        SphereProjection projection;
        double (*angle)(double r);  // degrees from Front
    } cases[] = {
        {ProjectionMirrorBall, [](double r) { return 2 * asin(r) * 180 / reference::kPi; }},
        {ProjectionAngular, [](double r) { return 180 * r; }},
    };
    for (const Case& c : cases)
        for (ProbeView view : {ProbeMirrored, ProbeUnmirrored}) {
            RenderSettings settings = Settings(257, c.projection);
            settings.view = view;
            Picture picture = Render(settings, analytic);
            double worst = 0, worstBearing = 0;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    double r = Radius(picture, x, y);
                    if (r > 1 - 2.0 / picture.width) continue;  // the outermost ring
                    reference::Rgb colour = picture.At(x, y);
                    double error = fabs(DegreesFromFront(colour) - c.angle(r));
                    worst = std::max(worst, error);
                    double d[3];
                    sphere_map_faces::DirectionOf(colour, d);
                    double nx = (x + 0.5) / picture.width * 2 - 1, ny = (y + 0.5) / picture.height * 2 - 1;
                    if (c.angle(r) > 30 && c.angle(r) < 150) {  // where the bearing reads clearly
                        double across = view == ProbeMirrored ? -d[0] : d[0];
                        double bearing = atan2(across * ny - d[1] * nx, across * nx + d[1] * ny) * 180 / reference::kPi;
                        worstBearing = std::max(worstBearing, fabs(bearing));
                    }
                }
            printf("%s, %s: worst angle error %.3f degrees, worst bearing %.3f\n", ProjectionName(c.projection),
                   view == ProbeMirrored ? "mirrored" : "unmirrored", worst, worstBearing);
            EXPECT_LE(worst, 0.5) << ProjectionName(c.projection);
            EXPECT_LE(worstBearing, 1.0) << ProjectionName(c.projection);
        }
}

// The cube faces look a direction up on the face it falls on, the right way
// round: direction-coded faces give what the analytic model gives.
TEST(CpuRenderTest, CubeFacesShowTheDirectionsTheyHold)
{
    FaceSet faces([](int i) { return DirectionFace(i, 256); });
    Environment cube = CubeEnvironment(faces.records);
    for (SphereProjection projection : {ProjectionMirrorBall, ProjectionAngular}) {
        Picture fromFaces = Render(Settings(256, projection), cube);
        Picture expected = Render(Settings(256, projection), analytic);
        int worst = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (Radius(expected, x, y) < 0.97)
                    worst = std::max(worst, sphere_map_faces::Jump(fromFaces.At(x, y), expected.At(x, y)));
        EXPECT_LE(worst, 3) << ProjectionName(projection);
    }
}

// Faces cut from one continuous environment give a map without seams, at
// every face size and in every projection; the outer ring of the classic
// map (Back) included.
TEST(CpuRenderTest, DirectionCodedFacesGiveNoSeams)
{
    for (int size : {16, 64, 256}) {
        FaceSet faces([size](int i) { return DirectionFace(i, size); });
        Environment cube = CubeEnvironment(faces.records);
        // Neighbouring texels differ by 90 / size degrees, about 0.7 levels per degree.
        int slack = 4 + (int)(90.0 / size * 1.4);
        for (SphereProjection projection : {ProjectionClassic, ProjectionMirrorBall, ProjectionAngular}) {
            Picture picture = Render(Settings(512, projection), cube);
            int x = 0, y = 0;
            double rim = projection == ProjectionClassic ? 0.985 : 0.95;
            int excess = sphere_map_faces::WorstSeamExcess(
                512, 512, [&](int px, int py) { return picture.At(px, py); }, rim, slack, &x, &y);
            EXPECT_LE(excess, 0) << ProjectionName(projection) << ", " << size << " pixel faces, at " << x << ","
                                 << y;
        }
    }
}

// Every pixel is computed on its own: the bytes do not depend on the threads.
TEST(CpuRenderTest, ThreadCountsGiveTheSameBytes)
{
    FaceSet faces([](int i) { return GradientFace(i, 64, 48); });
    Environment cube = CubeEnvironment(faces.records);
    for (SphereProjection projection : {ProjectionClassic, ProjectionMirrorBall}) {
        RenderSettings settings = {1, 150, 301, 203, projection, 2, 1};
        Picture one = Render(settings, cube);
        for (int threads : {2, 15}) {
            settings.threads = threads;
            EXPECT_TRUE(Render(settings, cube).bits == one.bits) << threads << " threads";
        }
    }
}

// N x N samples a pixel sit where one sample a pixel would at N times the
// size, so they average that picture's N x N blocks. (Continuous faces: on a
// cube edge the last bit of rounding may pick either face.)
TEST(CpuRenderTest, SamplesAverageTheLargerPicture)
{
    FaceSet faces([](int i) { return DirectionFace(i, 32); });
    Environment cube = CubeEnvironment(faces.records);
    for (SphereProjection projection : {ProjectionMirrorBall, ProjectionAngular}) {
        RenderSettings small = Settings(60, projection), large = Settings(180, projection);
        small.samples = 3;
        Picture averaged = Render(small, cube), big = Render(large, cube);
        int worst = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                int sum[3] = {0, 0, 0};
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) {
                        reference::Rgb c = big.At(3 * x + i, 3 * y + j);
                        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                    }
                reference::Rgb mean = {(sum[0] + 4) / 9, (sum[1] + 4) / 9, (sum[2] + 4) / 9};
                worst = std::max(worst, sphere_map_faces::Jump(mean, averaged.At(x, y)));
            }
        EXPECT_LE(worst, 1) << ProjectionName(projection);
    }
}

// Without filled corners everything outside the disc stays black; filled,
// the map goes on past the rim and joins it without a seam.
TEST(CpuRenderTest, CornersFollowTheFillSetting)
{
    for (SphereProjection projection : {ProjectionMirrorBall, ProjectionAngular}) {
        Picture open = Render(Settings(200, projection, 150, 0), analytic);
        Picture filled = Render(Settings(200, projection, 150, 1), analytic);
        long lit = 0, differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                reference::Rgb c = open.At(x, y);
                if (Radius(open, x, y) > 1.0) lit += c.r + c.g + c.b > 0;
                if (Radius(open, x, y) < 0.99) differing += sphere_map_faces::Jump(c, filled.At(x, y)) > 0;
            }
        EXPECT_EQ(lit, 0) << ProjectionName(projection);
        EXPECT_EQ(differing, 0) << ProjectionName(projection);
        // Across the angular map's rim the colour keeps its course (the mirror
        // ball's rim is a fold where the gradient has no bound).
        if (projection == ProjectionMirrorBall) continue;
        int x = 0, y = 0;
        int excess = sphere_map_faces::WorstSeamExcess(
            200, 200, [&](int px, int py) { return filled.At(px, py); }, 1.3, 6, &x, &y);
        EXPECT_LE(excess, 0) << ProjectionName(projection) << " at " << x << "," << y;
    }
}

// Settings the renderer cannot draw are refused with their cause before a
// byte is written: the rows given are those of a 4 x 4 map.
TEST(CpuRenderTest, RefusesWhatItCannotDraw)
{
    FaceSet faces([](int i) { return GradientFace(i, 8, 8); });
    Environment cube = CubeEnvironment(faces.records);
    struct Case {
        const char* what;
        RenderSettings settings;
        size_t rowSize;
        FailureCode code;
    };
    const Case cases[] = {
        {"no width", {1, 150, 0, 4, ProjectionClassic, 1, 0}, 12, FailureSizeOutOfRange},
        {"too high", {1, 150, 4, MaxCpuOutputSize + 1, ProjectionClassic, 1, 0}, 12, FailureSizeOutOfRange},
        {"no samples", {1, 150, 4, 4, ProjectionClassic, 0, 0}, 12, FailureSamplesOutOfRange},
        {"too many samples", {1, 150, 4, 4, ProjectionAngular, MaxCpuSamples + 1, 0}, 12, FailureSamplesOutOfRange},
        {"no such projection", {1, 150, 4, 4, (SphereProjection)7, 1, 0}, 12, FailureUnknownProjection},
        {"rows too short", {1, 150, 4, 4, ProjectionClassic, 1, 0}, 11, FailureRowsTooShort},
        {"disc too fine", {1, MaxDiscSectors + 1, 4, 4, ProjectionClassic, 1, 0}, 12, FailureTessellationOutOfRange},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bits(12 * 4, 0xAB);
        Failure failure = {};
        EXPECT_EQ(RenderSphereMapCpu(c.settings, cube, bits.data(), c.rowSize, &failure), 0) << c.what;
        EXPECT_EQ(failure.code, c.code) << c.what;
        EXPECT_EQ(bits, std::vector<uint8_t>(12 * 4, 0xAB)) << c.what;
    }
}

}  // namespace
