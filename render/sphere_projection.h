// The ways a sphere map can lay the environment into its disc, and the
// direction each one shows at a point of the disc.
#pragma once

#include <stdint.h>

// A fixed underlying type: a request may carry any number, which the renderer
// refuses as an unknown projection rather than reading an invalid value.
enum SphereProjection : int32_t {
    ProjectionClassic,    // the desktop program's map, as its GL pass draws it
    ProjectionMirrorBall, // a mirrored sphere seen from far away: 2 asin r from Front
    ProjectionAngular,    // the light-probe angular map: pi r from Front
};

// "classic", "mirror-ball", "angular"; 1 when the name is one of them.
[[nodiscard]] int ProjectionFromName(const char* name, SphereProjection* projection);
[[nodiscard]] const char* ProjectionName(SphereProjection projection);

// Which way round the mirror-ball and angular maps show the world. A
// photographed mirrored ball, OpenGL's GL_SPHERE_MAP texture, Blender's
// Mirror Ball environment and the angular light-probe format all show it
// reversed left to right, as a mirror does: with Front in the centre and Top
// up, Left lies right of the centre. The other way round is the view of a
// 360-degree fisheye looking at Front from the cube's centre (Hugin's
// equisolid fisheye writes that one). The classic projection is neither: it
// stays as its GL pass draws it.
enum ProbeView {
    ProbeMirrored = 0,  // the light-probe convention
    ProbeUnmirrored,    // the fisheye view from the centre
};

// The direction (Front -z, Right +x, Top +y) that the mirror-ball or angular
// map shows at point (x, y) of the square, both -1 to 1, y up. With
// r = sqrt(x^2 + y^2) and theta = 2 asin r (mirror ball) or pi r (angular),
// the mirrored view shows d = (-sin(theta) x / r, sin(theta) y / r, -cos(theta)):
// Front in the centre, Top above it, Left right of it, straight behind on the
// rim; the unmirrored view the same with x not negated.
// 1 inside the disc (r <= 1). Outside it, 0 with the direction of the map
// carried on past the rim, as if the view kept turning beyond straight
// behind: the point mirrored through the rim, across the centre, so a filled
// corner joins the rim without a seam.
[[nodiscard]] int ProbeDirection(SphereProjection projection, ProbeView view, float x, float y, float direction[3]);

// The inverse: the point (x, y) of the square where the map shows direction
// (any length but zero). With theta = acos(-d_z / |d|) the angle from Front,
// r = sin(theta / 2) (mirror ball) or theta / pi (angular), and
// (x, y) = r (-d_x, d_y) / sqrt(d_x^2 + d_y^2) in the mirrored view, d_x not
// negated in the other. Straight ahead is the centre; straight behind, which
// the whole rim shows, is given as (r, 0) with r = 1.
void ProbePoint(SphereProjection projection, ProbeView view, const float direction[3], float* x, float* y);
