// The classic sphere map computed per pixel, exactly as the GL pass draws it:
// the disc's direction (or the corner quad's) at the pixel, each face's
// rotation and texture frustum, its scissor rectangle, GL_LINEAR reads of the
// face, and alpha blending into an 8-bit frame in draw order.
//
// One thing differs on purpose. The GL fades each face out over its
// outermost texel, which for faces under about 300 pixels begins inside the
// face's own square, so both faces are partly transparent at a seam and a
// dark line shows there. Here a face stays opaque inside its square: towards
// a face drawn after it, it keeps its full alpha through the whole overlap;
// towards a face drawn before it, it fades as the GL does, but never before
// the point where the other face's overlap has begun. At 200 pixels and more
// the fades are the GL's own and only the dark line is gone.
#pragma once

#include <stdint.h>

#include "image/image_record.h"
#include "render/classic_disc.h"

struct FaceCoverage {
    // Per side of the texture (s low, s high, t low, t high): 1 when the face
    // keeps its alpha up to the edge, else where its fade starts and ends,
    // measured outwards (s or 1 - s, t or 1 - t).
    int holds[4];
    float fadeStart[4], fadeEnd[4];
};

struct ClassicMap {
    ClassicDisc disc;
    int32_t width, height;  // the window, in pixels
    int32_t fillCorners;    // the corner quad is drawn when 1
    const ImageRecord* faces;
    int32_t scissor[6][4];  // x0, y0, x1, y1 (exclusive), y from the bottom row
    FaceCoverage coverage[6];
};

// 1 when set up; 0 for a tessellation the disc cannot take. faces: six
// prepared faces with pixels, in CubeFace order.
[[nodiscard]] int BuildClassicMap(const ImageRecord faces[6], int32_t width, int32_t height, int32_t tessellation,
                    int32_t fillCorners, ClassicMap* map);

// The 8-bit frame (red, green, blue) at window point (x, y), both -1 to 1 and
// y up, which lies in pixel (px, py) counted from the bottom row: the
// scissor rectangles act on whole pixels.
void ClassicFrameAt(const ClassicMap& map, int32_t px, int32_t py, float x, float y, int32_t frame[3]);

// Row py of the window (y its centre), one sample at each pixel's centre
// (x = (px + 0.5) scaleX - 1), as ClassicFrameAt gives it, into width pixels
// of a 24-bit DIB row: blue, green, red.
void ClassicRowAt(const ClassicMap& map, int32_t py, float scaleX, float y, unsigned char* bgr);

// The direction in the cube's frame that the classic map shows at that
// point (what the last face drawn there shows inside its own square); 0 when
// the map leaves the point black. For sources other than cube faces.
[[nodiscard]] int ClassicDirectionAt(const ClassicMap& map, int32_t px, int32_t py, float x, float y, float direction[3]);
