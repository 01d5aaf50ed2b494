/*
 * Turns each looked-up direction by one rotation matrix before asking another environment for its
 * colour. SetViewRotation must fill the source first. The environment made from it keeps only a
 * pointer, so the source must stay alive and in place while lookups run.
 */
#include "render/rotated_environment.h"

#include <math.h>

static void Multiply(const double a[3][3], const double b[3][3], double out[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

void SetViewRotation(RotatedSource* source, const Environment& inner, double yaw, double pitch, double roll)
{
    const double k = 3.14159265358979323846 / 180.0;
    // Turning right takes -z towards +x: about +y by -yaw. Up takes -z
    // towards +y: about +x by +pitch. Clockwise takes the view's up towards
    // its right: about +z by -roll.
    double cy = cos(-yaw * k), sy = sin(-yaw * k), cp = cos(pitch * k), sp = sin(pitch * k);
    double cr = cos(-roll * k), sr = sin(-roll * k);
    const double yawTurn[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const double pitchTurn[3][3] = {{1, 0, 0}, {0, cp, -sp}, {0, sp, cp}};
    const double rollTurn[3][3] = {{cr, -sr, 0}, {sr, cr, 0}, {0, 0, 1}};
    double first[3][3], all[3][3];
    // The product yaw * pitch * roll applies roll to a direction first, which makes each turn act
    // about the axes the earlier ones left. Yaw 90 alone sends (0, 0, -1) to (1, 0, 0).
    Multiply(yawTurn, pitchTurn, first);
    Multiply(first, rollTurn, all);
    source->inner = inner;
    // Rounded to float only here, after both products.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) source->matrix[i][j] = (float)all[i][j];
}

static void RotatedColourAt(const void* source, const float direction[3], float rgb[3])
{
    const RotatedSource& rotated = *static_cast<const RotatedSource*>(source);
    float turned[3];
    for (int i = 0; i < 3; ++i)
        turned[i] = rotated.matrix[i][0] * direction[0] + rotated.matrix[i][1] * direction[1] +
                    rotated.matrix[i][2] * direction[2];
    rotated.inner.colourAt(rotated.inner.source, turned, rgb);
}

Environment RotatedEnvironment(const RotatedSource* source)
{
    return Environment{RotatedColourAt, source, nullptr};
}
