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

// The direction (Front -z, Right +x, Top +y) that the mirror-ball or angular
// map shows at point (x, y) of the square, both -1 to 1, y up: Front in the
// centre, Top above it, Left to its left, and straight behind at the rim.
// 1 inside the disc (r <= 1). Outside it, 0 with the direction of the map
// carried on past the rim, as if the view kept turning beyond straight
// behind: the point mirrored through the rim, across the centre, so a filled
// corner joins the rim without a seam.
[[nodiscard]] int ProjectedDirection(SphereProjection projection, float x, float y, float direction[3]);
