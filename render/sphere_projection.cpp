#include "render/sphere_projection.h"

#include <math.h>
#include <string.h>

static const char* const projectionNames[] = {"classic", "mirror-ball", "angular"};

int ProjectionFromName(const char* name, SphereProjection* projection)
{
    for (int i = 0; i < 3; ++i)
        if (name && strcmp(name, projectionNames[i]) == 0) {
            *projection = (SphereProjection)i;
            return 1;
        }
    return 0;
}

const char* ProjectionName(SphereProjection projection)
{
    return projection >= ProjectionClassic && projection <= ProjectionAngular ? projectionNames[projection] : "";
}

int ProbeDirection(SphereProjection projection, ProbeView view, float x, float y, float direction[3])
{
    float r = sqrtf(x * x + y * y);
    int inside = r <= 1.0f;
    if (!inside) {
        // Past the rim the view goes on turning beyond straight behind: the
        // point mirrored through the rim, on the opposite side of the centre.
        float mirrored = r < 2.0f ? -(2.0f - r) / r : 0.0f;
        x *= mirrored, y *= mirrored;
        r = fabsf(mirrored) * r;
    }
    float across, along;
    if (projection == ProjectionAngular) {
        // sin(pi r) / r and cos(pi r) as polynomials in r^2 (near-minimax
        // fits on 0 <= r <= 1, within 1e-8 of both), at half the cost of
        // the library's sine and cosine.
        float z = r * r;
        across = 0.0003952368f;
        across = across * z - 0.0072751848f;
        across = across * z + 0.0820817412f;
        across = across * z - 0.5992422309f;
        across = across * z + 2.5501603378f;
        across = across * z - 5.1677125491f;
        across = across * z + 3.1415926512f;
        along = 0.0015936782f;
        along = along * z - 0.0253582858f;
        along = along * z + 0.2350290226f;
        along = along * z - 1.3351580223f;
        along = along * z + 4.0586947455f;
        along = along * z - 4.9348011166f;
        along = along * z + 0.9999999889f;
    } else {
        // A mirror ball reflects the view ray, which meets the ball at angle
        // asin r from the axis, through twice that angle: sin(2 asin r) is
        // 2 r sqrt(1 - r^2) and cos(2 asin r) is 1 - 2 r^2, with 1 - r^2
        // written as (1 - r)(1 + r) to keep its digits near the rim.
        float inward = (1.0f - r) * (1.0f + r);
        across = 2.0f * sqrtf(inward > 0.0f ? inward : 0.0f);
        along = 1.0f - 2.0f * r * r;
    }
    // The mirror reverses left and right and nothing else: the same
    // direction with its x turned round, exactly, so the two views are each
    // other's reflection to the last bit.
    direction[0] = view == ProbeMirrored ? -(x * across) : x * across;
    direction[1] = y * across;
    direction[2] = -along;
    return inside;
}

void ProbePoint(SphereProjection projection, ProbeView view, const float direction[3], float* x, float* y)
{
    double dx = direction[0], dy = direction[1], dz = direction[2];
    double length = sqrt(dx * dx + dy * dy + dz * dz);
    double sideways = sqrt(dx * dx + dy * dy);
    // atan2 keeps its precision near Front and Back, where acos loses it.
    double angle = atan2(sideways, -dz);
    double r = projection == ProjectionAngular ? angle / M_PI : sin(angle / 2.0);
    if (length <= 0.0 || sideways <= 0.0) {
        *x = dz > 0.0 ? 1.0f : 0.0f;
        *y = 0.0f;
        return;
    }
    double across = view == ProbeMirrored ? -dx : dx;
    *x = (float)(r * across / sideways);
    *y = (float)(r * dy / sideways);
}
