// The mirror-ball and angular maps in the light-probe convention: Front at
// the centre, Top up, Left right of the centre (the view reversed as in a
// mirror), Back on the rim, r showing 2 asin r or pi r from Front; the
// unmirrored fisheye view reachable beside it; the point for a direction as
// the inverse of the direction for a point. The convention's formula is
// written out here on its own, not taken from the code under test.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <vector>

#include "render/cpu_render.h"
#include "render/cube_environment.h"
#include "render/float_environment.h"
#include "render/float_faces.h"
#include "render/sphere_projection.h"
#include "tests/unit/sphere_map_faces.h"
#include "tests/unit/sphere_map_reference.h"

namespace {

// The light-probe formula: point (x, y), y up, to a unit direction.
void ConventionDirection(SphereProjection projection, bool mirrored, double x, double y, double d[3])
{
    double r = sqrt(x * x + y * y);
    double theta = projection == ProjectionAngular ? M_PI * r : 2 * asin(std::min(r, 1.0));
    double across = r > 0 ? sin(theta) / r : 0;
    d[0] = (mirrored ? -x : x) * across;
    d[1] = y * across;
    d[2] = -cos(theta);
}

double DegreesBetween(const double a[3], const double b[3])
{
    double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double sine = sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    return atan2(sine, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) * 180 / M_PI;
}

TEST(LightProbe, LandmarksLieWhereTheConventionPutsThem)
{
    struct Case {
        SphereProjection projection;
        ProbeView view;
        float x, y;
        double expected[3];
    } cases[] = {
        {ProjectionAngular, ProbeMirrored, 0, 0, {0, 0, -1}},       // Front at the centre
        {ProjectionAngular, ProbeMirrored, 0.5f, 0, {-1, 0, 0}},    // Left right of it
        {ProjectionAngular, ProbeMirrored, -0.5f, 0, {1, 0, 0}},    // Right left of it
        {ProjectionAngular, ProbeMirrored, 0, 0.5f, {0, 1, 0}},     // Top above
        {ProjectionAngular, ProbeMirrored, 0, -0.5f, {0, -1, 0}},   // Bottom below
        {ProjectionAngular, ProbeMirrored, 1, 0, {0, 0, 1}},        // Back on the rim
        {ProjectionAngular, ProbeUnmirrored, 0.5f, 0, {1, 0, 0}},   // the fisheye view: Right on the right
        {ProjectionMirrorBall, ProbeMirrored, (float)M_SQRT1_2, 0, {-1, 0, 0}},  // 2 asin r = 90 degrees
        {ProjectionMirrorBall, ProbeMirrored, 0, (float)M_SQRT1_2, {0, 1, 0}},
        {ProjectionMirrorBall, ProbeUnmirrored, (float)M_SQRT1_2, 0, {1, 0, 0}},
        {ProjectionMirrorBall, ProbeMirrored, 0, -1, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ProjectionName(c.projection) << " " << c.view << " at " << c.x << ","
                                        << c.y);
        float d[3];
        EXPECT_EQ(ProbeDirection(c.projection, c.view, c.x, c.y, d), 1);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], c.expected[i], 1e-5);
    }
}

// Over the whole disc, the direction for a point is the formula's, and the
// point for that direction is the point again; the two views differ by x
// turned round, to the last bit.
TEST(LightProbe, PointAndDirectionAreEachOthersInverse)
{
    for (SphereProjection projection : {ProjectionMirrorBall, ProjectionAngular})
        for (ProbeView view : {ProbeMirrored, ProbeUnmirrored}) {
            double worstAngle = 0, worstPoint = 0;
            for (int j = -40; j <= 40; ++j)
                for (int i = -40; i <= 40; ++i) {
                    float x = i / 40.0f, y = j / 40.0f;
                    if (x * x + y * y > 0.95f * 0.95f) continue;
                    float d[3], other[3];
                    ASSERT_EQ(ProbeDirection(projection, view, x, y, d), 1);
                    ASSERT_EQ(ProbeDirection(projection, view == ProbeMirrored ? ProbeUnmirrored : ProbeMirrored, x, y,
                                             other),
                              1);
                    EXPECT_EQ(d[0], -other[0]);
                    EXPECT_EQ(d[1], other[1]);
                    EXPECT_EQ(d[2], other[2]);
                    double expected[3], got[3] = {d[0], d[1], d[2]};
                    ConventionDirection(projection, view == ProbeMirrored, x, y, expected);
                    worstAngle = std::max(worstAngle, DegreesBetween(expected, got));
                    float px, py;
                    ProbePoint(projection, view, d, &px, &py);
                    worstPoint = std::max(worstPoint, (double)std::max(fabsf(px - x), fabsf(py - y)));
                }
            EXPECT_LE(worstAngle, 0.001) << ProjectionName(projection);
            EXPECT_LE(worstPoint, 1e-4) << ProjectionName(projection);
        }
    // Straight ahead and straight behind, where the bearing is undefined.
    const float front[3] = {0, 0, -2}, back[3] = {0, 0, 3};
    float x, y;
    ProbePoint(ProjectionAngular, ProbeMirrored, front, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ProbePoint(ProjectionMirrorBall, ProbeMirrored, back, &x, &y);
    EXPECT_EQ(x * x + y * y, 1);
}

// At the rim and past it, where the mirror ball's angle turns fastest with
// r, the direction keeps to the formula's: a point r outside the disc shows
// what the point mirrored through the rim, across the centre, shows. The
// points lie on the axes, so that r itself is exact: one step of a float in
// r moves the direction at the rim by more than the tolerance.
TEST(LightProbe, DirectionsHoldAtTheRimAndPastIt)
{
    const float radii[] = {0.95f, 0.999f, 0.99999f, nextafterf(1.0f, 0.0f), 1.0f, 1.00001f, 1.3f, 1.999f};
    const float bearings[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (SphereProjection projection : {ProjectionMirrorBall, ProjectionAngular})
        for (float radius : radii)
            for (const float* bearing : bearings) {
                float x = radius * bearing[0], y = radius * bearing[1];
                float d[3];
                int inside = ProbeDirection(projection, ProbeMirrored, x, y, d);
                double r = sqrt((double)x * x + (double)y * y);
                EXPECT_EQ(inside, r <= 1.0 ? 1 : 0);
                double scale = r <= 1.0 ? 1.0 : -(2.0 - r) / r;
                double expected[3], got[3] = {d[0], d[1], d[2]};
                ConventionDirection(projection, true, x * scale, y * scale, expected);
                EXPECT_LE(DegreesBetween(expected, got), 0.001)
                    << ProjectionName(projection) << " at " << x << "," << y;
            }
}

// The maps the CPU renderer draws, 8-bit and in linear light: at every pixel
// inside the disc the direction of the convention's formula (median within
// 1 degree, 99th percentile within 3), and Left right of the centre.
TEST(LightProbe, TheRenderersDrawTheConvention)
{
    const int faceSize = 128, size = 255;
    reference::Face prepared[6];
    ImageRecord records[6] = {};
    FloatImage floats[6] = {};
    for (int i = 0; i < 6; ++i) {
        reference::Face face = sphere_map_faces::DirectionFace(i, faceSize);
        prepared[i] = reference::Prepared(face, i);
        ImageRecord& r = records[i];
        r.pixels = prepared[i].rgba.data();
        r.width = r.height = faceSize;
        r.stride = r.width * 4, r.bitsPerPixel = 32, r.byteSize = (uint32_t)prepared[i].rgba.size();
        // The float faces hold the directions themselves, as loaded (not prepared).
        Failure failure = {};
        ASSERT_EQ(AllocateFloatImage(&floats[i], faceSize, faceSize, &failure), 1);
        for (size_t p = 0; p < (size_t)faceSize * faceSize; ++p)
            for (int c = 0; c < 3; ++c) floats[i].pixels[3 * p + c] = face.rgba[4 * p + c] / 255.0f * 2 - 1;
    }
    PrepareFloatFaces(floats);
    for (SphereProjection projection : {ProjectionMirrorBall, ProjectionAngular})
        for (int inFloat = 0; inFloat < 2; ++inFloat) {
            RenderSettings settings = defaultRenderSettings;
            settings.width = settings.height = size;
            settings.projection = projection;
            std::vector<unsigned char> bits((size_t)size * 3 * size + 3 * size);
            size_t rowSize = ((size_t)size * 3 + 3) & ~(size_t)3;
            FloatImage map = {};
            Failure failure = {};
            if (inFloat) {
                ASSERT_EQ(AllocateFloatImage(&map, size, size, &failure), 1);
                ASSERT_EQ(RenderSphereMapCpuFloat(settings, FloatCubeEnvironment(floats), &map, &failure), 1);
            } else {
                ASSERT_EQ(RenderSphereMapCpu(settings, CubeEnvironment(records), bits.data(), rowSize, &failure), 1);
            }
            // The direction shown at column px, row py from the top.
            auto shown = [&](int px, int py, double d[3]) {
                if (inFloat) {
                    for (int c = 0; c < 3; ++c) d[c] = map.pixels[3 * ((size_t)py * size + px) + c];
                } else {
                    const unsigned char* p = &bits[(size_t)(size - 1 - py) * rowSize + 3 * (size_t)px];
                    sphere_map_faces::DirectionOf(reference::Rgb{p[2], p[1], p[0]}, d);
                }
            };
            std::vector<double> errors;
            for (int py = 0; py < size; ++py)
                for (int px = 0; px < size; ++px) {
                    double x = (px + 0.5) / size * 2 - 1, y = 1 - (py + 0.5) / size * 2;
                    if (x * x + y * y > 1) continue;
                    double got[3], expected[3];
                    shown(px, py, got);
                    ConventionDirection(projection, true, x, y, expected);
                    errors.push_back(DegreesBetween(got, expected));
                }
            std::sort(errors.begin(), errors.end());
            double median = errors[errors.size() / 2], p99 = errors[errors.size() * 99 / 100];
            printf("%s %s: median %.3f degrees, 99th percentile %.3f\n", ProjectionName(projection),
                   inFloat ? "in linear light" : "8-bit", median, p99);
            EXPECT_LE(median, 1.0);
            EXPECT_LE(p99, 3.0);
            double right[3];
            shown(size * 3 / 4, size / 2, right);
            EXPECT_LT(right[0], -fabs(right[1])) << "the pixel right of the centre shows Left";
            EXPECT_LT(right[0], -fabs(right[2]) * (projection == ProjectionMirrorBall ? 0.5 : 1));
            ReleaseFloatImage(&map);
        }
    ReleaseFloatFaces(floats);
}

}  // namespace
