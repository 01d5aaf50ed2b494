// The geometry of the classic sphere map, written once for the GL pass
// (render_pass.cpp, disc_table.cpp) and for its per-pixel copy on the CPU
// (classic_map.cpp, classic_disc.cpp, cube_environment.cpp): the disc's
// angles and where it ends, each face's texture frustum and turn, each face's
// frame in the cube, and the scissor rectangle that keeps each face to its
// part of the window. A change here changes both renderers
// alike, which is what keeps their maps the same.
#pragma once

#include <stdint.h>

#include "image/image_record.h"  // CubeFace

// The disc's angles are built in single precision from these, as the GL
// pass has always built its vertices: 2 pi i / n and pi k / n in float.
inline constexpr float discPi = 3.1415927f;
inline constexpr float discTwoPi = 6.2831855f;

// A ring whose edge comes this close to the rim (|cos t|) ends the disc.
inline constexpr float ringCosineCutoff = 0.01f;

// The texture frustum is a little wider than a face, so that neighbouring
// faces overlap by about one percent at their seams. The GL pass's value is
// not the double nearest 1.01 but 1.01 to 30 binary places: it is kept to the
// last digit for exact compatibility, since the maps the program has always
// made were drawn with it, and a rounder value moves texels at the seams.
// The CPU copy computes in float, where this value is 1.01f.
inline constexpr double textureFrustumHalfWidth = 1.0099999997764826;
inline constexpr float textureFrustumHalfWidthF = (float)textureFrustumHalfWidth;

// How one face's texture is turned onto the disc, as the GL pass loads it
// with glRotatef: an optional pre-rotation (applied only when preAngle is not
// 0), then the face rotation, in degrees.
struct FaceView {
    float preAngle;
    float preAxis[3];
    float angle;
    float axis[3];
};
inline constexpr FaceView faceViews[6] = {
    // indexed by CubeFace
    {0.0f, {0.0f, 0.0f, 0.0f}, 180.0f, {0.0f, 1.0f, 0.0f}},    // Back
    {0.0f, {0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 1.0f, 0.0f}},      // Front
    {0.0f, {0.0f, 0.0f, 0.0f}, 90.0f, {0.0f, 1.0f, 0.0f}},     // Left
    {0.0f, {0.0f, 0.0f, 0.0f}, 270.0f, {0.0f, 1.0f, 0.0f}},    // Right
    {180.0f, {0.0f, 1.0f, 0.0f}, 90.0f, {1.0f, 0.0f, 0.0f}},   // Bottom
    {180.0f, {0.0f, 1.0f, 0.0f}, -90.0f, {1.0f, 0.0f, 0.0f}},  // Top
};

// The same turns without rounding, as the CPU copy applies them: row i of a
// face's matrix takes component faceTurns[face][i].axis of the disc's
// direction d, times its sign, into component i of the face's direction e.
// The GL's rotations of exactly 90 and 180 degrees are these up to float
// rounding; the unit tests check that the two tables agree.
struct FaceTurnRow {
    int8_t axis;
    int8_t sign;
};
inline constexpr FaceTurnRow faceTurns[6][3] = {
    {{0, -1}, {1, 1}, {2, -1}},  // Back: (-x, y, -z)
    {{0, 1}, {1, 1}, {2, 1}},    // Front: (x, y, z)
    {{2, 1}, {1, 1}, {0, -1}},   // Left: (z, y, -x)
    {{2, -1}, {1, 1}, {0, 1}},   // Right: (-z, y, x)
    {{0, -1}, {2, -1}, {1, -1}}, // Bottom: (-x, -z, -y)
    {{0, -1}, {2, 1}, {1, 1}},   // Top: (-x, z, y)
};

// From the disc's direction d to the face's e, and back (the turns are
// rotations, so back is the transpose).
inline void TurnToFace(int face, const float d[3], float e[3])
{
    for (int i = 0; i < 3; ++i) e[i] = faceTurns[face][i].sign * d[faceTurns[face][i].axis];
}
inline void TurnFromFace(int face, const float e[3], float d[3])
{
    for (int i = 0; i < 3; ++i) d[faceTurns[face][i].axis] = faceTurns[face][i].sign * e[i];
}

// Each face's picture as seen from the cube's centre, in the cube's frame
// (Front -z, Right +x, Top +y): what the environment lookups of the CPU
// renderer read the faces by.
struct FaceFrame {
    float forward[3], right[3], up[3];  // as the face's picture is seen from the centre
    int mirrored, flipped;              // how the preparation turned it
};

// Front looks along -z with +y up; Back along +z with -x to the right; Left
// and Right along -x and +x; Top along +y with +z at the top of its picture,
// Bottom along -y with -z at the top.
inline constexpr FaceFrame faceFrames[6] = {
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, 1, 0},   // Back
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1, 0},   // Front
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1, 0},  // Left
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1, 0},    // Right
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, 0, 1},  // Bottom
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 0, 1},    // Top
};

// The scissor rectangle of face in a w x h window: x, y (from the bottom
// row), width, height, in whole pixels as glScissor takes them (divisions
// truncate). Back is drawn first, with no scissor test, over the whole
// window; Front covers its second image in the centre.
inline void FaceScissor(int face, int32_t w, int32_t h, int32_t rect[4])
{
    switch (face) {
    case Front: rect[0] = w / 4, rect[1] = h / 4, rect[2] = w / 2, rect[3] = h / 2; break;
    case Left: rect[0] = 0, rect[1] = 0, rect[2] = w / 2, rect[3] = h; break;
    case Right: rect[0] = w / 2, rect[1] = 0, rect[2] = w - w / 2, rect[3] = h; break;
    case Bottom: rect[0] = 0, rect[1] = 0, rect[2] = w, rect[3] = h / 2; break;
    case Top: rect[0] = 0, rect[1] = h / 2, rect[2] = w, rect[3] = h - h / 2; break;
    default: rect[0] = 0, rect[1] = 0, rect[2] = w, rect[3] = h; break;  // Back
    }
}
