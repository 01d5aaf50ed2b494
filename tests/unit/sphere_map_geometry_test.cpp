// The face turns are written twice in the geometry header: as the GL pass's
// glRotatef angles and as the exact signed axes the CPU copy applies. Both
// renderers agree only while the two say the same.
#include <gtest/gtest.h>
#include <math.h>

#include "render/sphere_map_geometry.h"

namespace {

// The matrix glRotatef multiplies by, in double.
void Rotation(double degrees, const float axis[3], double m[3][3])
{
    double a = degrees * M_PI / 180.0, c = cos(a), s = sin(a);
    double x = axis[0], y = axis[1], z = axis[2];
    double r[3][3] = {{x * x * (1 - c) + c, x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
                      {y * x * (1 - c) + z * s, y * y * (1 - c) + c, y * z * (1 - c) - x * s},
                      {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, z * z * (1 - c) + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = r[i][j];
}

void Multiply(const double a[3][3], const double b[3][3], double out[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

TEST(SphereMapGeometry, GlAnglesAndExactTurnsAgree)
{
    for (int face = Back; face <= Top; ++face) {
        const FaceView& view = faceViews[face];
        double pre[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, turn[3][3], m[3][3];
        if (view.preAngle != 0.0f) Rotation(view.preAngle, view.preAxis, pre);
        Rotation(view.angle, view.axis, turn);
        Multiply(pre, turn, m);  // the texture matrix applies the face's turn first
        for (int i = 0; i < 3; ++i) {
            float unit[3] = {0, 0, 0}, e[3];
            unit[i] = 1.0f;
            TurnToFace(face, unit, e);
            float back[3];
            TurnFromFace(face, e, back);
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(e[j], m[j][i], 1e-9) << "face " << face << " column " << i << " row " << j;
                EXPECT_EQ(back[j], unit[j]) << "face " << face;
            }
        }
    }
}

// The CPU copy has always computed with 1.01f; the GL's exact value must
// round to it, or the two maps part at the seams.
TEST(SphereMapGeometry, CpuFrustumIsTheGlOneInFloat)
{
    EXPECT_EQ(textureFrustumHalfWidthF, 1.01f);
}

}  // namespace
