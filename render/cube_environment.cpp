/*
 * Converts between points of a prepared face and directions from the cube's centre, and builds the
 * environment's colour lookup on that. A lookup picks the face of the direction's largest
 * component, projects onto that face's plane and samples there. Both conversions apply the same
 * mirror and flip, so they undo each other except for the direction's length.
 */
#include "render/cube_environment.h"

#include <math.h>

#include "render/face_texture.h"
#include "render/sphere_map_geometry.h"

void FaceTextureToWorld(int face, float s, float t, float direction[3])
{
    const FaceFrame& frame = faceFrames[face];
    float across = frame.mirrored ? 1.0f - s : s;
    float down = frame.flipped ? 1.0f - t : t;
    float a = 2.0f * across - 1.0f, b = 1.0f - 2.0f * down;
    for (int i = 0; i < 3; ++i) direction[i] = frame.forward[i] + a * frame.right[i] + b * frame.up[i];
}

static float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Ties go to z, then x, so a direction on an edge or corner still gets one definite face: (1, 1,
// -1) gives Front.
static int MajorFace(const float d[3])
{
    float x = fabsf(d[0]), y = fabsf(d[1]), z = fabsf(d[2]);
    if (z >= x && z >= y) return d[2] > 0.0f ? Back : Front;
    if (x >= y) return d[0] > 0.0f ? Right : Left;
    return d[1] > 0.0f ? Top : Bottom;
}

int WorldToFaceTexture(const float direction[3], float* s, float* t)
{
    int face = MajorFace(direction);
    const FaceFrame& frame = faceFrames[face];
    float depth = Dot(direction, frame.forward);
    // Dividing by depth cancels the direction's length: (2, 0, -4) on Front gives a = 0.5, across
    // = 0.75 and, mirrored, s = 0.25.
    float a = Dot(direction, frame.right) / depth, b = Dot(direction, frame.up) / depth;
    float across = 0.5f * (a + 1.0f), down = 0.5f * (1.0f - b);
    *s = frame.mirrored ? 1.0f - across : across;
    *t = frame.flipped ? 1.0f - down : down;
    return face;
}

static void CubeColourAt(const void* source, const float direction[3], float rgb[3])
{
    const ImageRecord* faces = static_cast<const ImageRecord*>(source);
    float s, t;
    int face = WorldToFaceTexture(direction, &s, &t);
    FaceTexel texel;
    SampleFace(faces[face], s, t, &texel);
    for (int c = 0; c < 3; ++c) rgb[c] = texel.rgb[c] * texel.alpha;
}

Environment CubeEnvironment(const ImageRecord faces[6])
{
    return Environment{CubeColourAt, faces, faces};
}
