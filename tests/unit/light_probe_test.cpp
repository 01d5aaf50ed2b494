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

#include "render/cube_environment.h"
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

// Faces whose colour encodes their view direction, looked up through the
// cube environment at each pixel of a map: the direction shown is the
// formula's (median within 1 degree, 99th percentile within 3), and the
// pixel right of the centre shows the Left face.
TEST(LightProbe, DirectionCodedFacesShowTheConventionsDirections)
{
    reference::Face prepared[6];
    ImageRecord records[6] = {};
    for (int i = 0; i < 6; ++i) {
        prepared[i] = reference::Prepared(sphere_map_faces::DirectionFace(i, 128), i);
        ImageRecord& r = records[i];
        r.pixels = prepared[i].rgba.data();
        r.width = r.height = prepared[i].width;
        r.stride = r.width * 4, r.bitsPerPixel = 32, r.byteSize = (uint32_t)prepared[i].rgba.size();
    }
    Environment cube = CubeEnvironment(records);
    const int size = 255;
    for (SphereProjection projection : {ProjectionMirrorBall, ProjectionAngular}) {
        std::vector<double> errors;
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px) {
                float x = (px + 0.5f) / size * 2 - 1, y = 1 - (py + 0.5f) / size * 2;
                float d[3], rgb[3];
                if (!ProbeDirection(projection, ProbeMirrored, x, y, d)) continue;
                cube.colourAt(cube.source, d, rgb);
                reference::Rgb colour = {(int)lroundf(rgb[0]), (int)lroundf(rgb[1]), (int)lroundf(rgb[2])};
                double shown[3], expected[3];
                sphere_map_faces::DirectionOf(colour, shown);
                ConventionDirection(projection, true, x, y, expected);
                errors.push_back(DegreesBetween(shown, expected));
            }
        std::sort(errors.begin(), errors.end());
        double median = errors[errors.size() / 2], p99 = errors[errors.size() * 99 / 100];
        printf("%s: median %.3f degrees, 99th percentile %.3f\n", ProjectionName(projection), median, p99);
        EXPECT_LE(median, 1.0) << ProjectionName(projection);
        EXPECT_LE(p99, 3.0) << ProjectionName(projection);
        // Half way from the centre to the right edge.
        float d[3], s, t;
        ASSERT_EQ(ProbeDirection(projection, ProbeMirrored, 0.5f, 0.0f, d), 1);
        EXPECT_EQ(WorldToFaceTexture(d, &s, &t), Left) << ProjectionName(projection);
        ASSERT_EQ(ProbeDirection(projection, ProbeUnmirrored, 0.5f, 0.0f, d), 1);
        EXPECT_EQ(WorldToFaceTexture(d, &s, &t), Right) << ProjectionName(projection);
    }
}

}  // namespace
