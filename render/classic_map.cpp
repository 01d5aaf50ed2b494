#include "render/classic_map.h"

#include <math.h>

#include "render/cube_environment.h"
#include "render/face_texture.h"
#include "render/sphere_map_geometry.h"

// The margin the texture frustum leaves: a face's square covers
// [overlap, 1 - overlap] of its texture.
static const float overlap = 0.5f - 0.5f / textureFrustumHalfWidthF;

// Each face is projected twice, along d and -d; the scissor and the draw
// order keep the image on this side (Back's other one is covered by Front).
static int OnKeptSide(int face, const float d[3])
{
    switch (face) {
    case Back: return d[2] < 0.0f;
    case Front: return d[2] > 0.0f;
    case Left: return d[0] < 0.0f;
    case Right: return d[0] > 0.0f;
    case Bottom: return d[1] < 0.0f;
    default: return d[1] > 0.0f;
    }
}

// The face whose kept image holds disc direction d.
static int KeptFaceOf(const float d[3])
{
    float x = fabsf(d[0]), y = fabsf(d[1]), z = fabsf(d[2]);
    if (z >= x && z >= y) return d[2] > 0.0f ? Front : Back;
    if (x >= y) return d[0] > 0.0f ? Right : Left;
    return d[1] > 0.0f ? Top : Bottom;
}

// Which face lies beyond the middle of each side of face's square.
static int NeighbourBeyond(int face, int side)
{
    float e[3] = {0.0f, 0.0f, -1.0f};
    e[side / 2] = side % 2 ? 1.2f : -1.2f;
    float d[3];
    TurnFromFace(face, e, d);
    if (!OnKeptSide(face, d))
        for (float& c : d) c = -c;
    return KeptFaceOf(d);
}

static FaceCoverage CoverageOf(int face, int32_t width, int32_t height)
{
    FaceCoverage coverage = {};
    for (int side = 0; side < 4; ++side) {
        float n = (float)(side < 2 ? width : height);
        coverage.holds[side] = NeighbourBeyond(face, side) > face;
        // The GL's fade runs from the last texel but one to the last; it may
        // start a little inside the square, where the earlier face still
        // holds, but not further in.
        float start = fmaxf((n - 1.5f) / n, 1.0f - 1.5f * overlap);
        coverage.fadeStart[side] = start;
        coverage.fadeEnd[side] = fminf(start + 1.0f / n, 1.0f);
    }
    return coverage;
}

// As glScissor takes them, turned into x0, y0, x1, y1 (exclusive).
static void SetScissors(int32_t w, int32_t h, int32_t scissor[6][4])
{
    for (int f = 0; f < 6; ++f) {
        int32_t rect[4];
        FaceScissor(f, w, h, rect);
        scissor[f][0] = rect[0];
        scissor[f][1] = rect[1];
        scissor[f][2] = rect[0] + rect[2];
        scissor[f][3] = rect[1] + rect[3];
    }
}

int BuildClassicMap(const ImageRecord faces[6], int32_t width, int32_t height, int32_t tessellation,
                    int32_t fillCorners, ClassicMap* map)
{
    if (!BuildClassicDisc(tessellation, &map->disc)) return 0;
    map->width = width;
    map->height = height;
    map->fillCorners = fillCorners;
    map->faces = faces;
    SetScissors(width, height, map->scissor);
    for (int f = 0; f < 6; ++f)
        map->coverage[f] = faces ? CoverageOf(f, faces[f].width, faces[f].height) : FaceCoverage{};
    return 1;
}

// The direction the disc (or, outside it, the corner quad) gives the point:
// texture generation and the texture matrix's translation make it
// (2x, 2y, 2 - 1/w) on the disc and (2x, 2y, 1) on the quad.
static int DirectionAt(const ClassicMap& map, float x, float y, float d[3])
{
    float inverseW;
    d[0] = 2.0f * x;
    d[1] = 2.0f * y;
    if (DiscInverseW(map.disc, x, y, &inverseW)) {
        d[2] = 2.0f - inverseW;
        return 1;
    }
    d[2] = 1.0f;
    return map.fillCorners == 1;
}

static int InScissor(const int32_t rect[4], int32_t px, int32_t py)
{
    return px >= rect[0] && py >= rect[1] && px < rect[2] && py < rect[3];
}

// Where the texture frustum puts direction d of face; 0 when it falls
// outside the texture (clamped there, the GL reads only transparent texels).
// A face's turn is known at compile time in the per-pixel loops, so it folds
// into the three components it picks.
template <int face>
static inline int TextureAtFace(const float d[3], float* s, float* t)
{
    float e[3];
    TurnToFace(face, d, e);
    float q = -e[2];
    // Well outside the frustum (by far more than rounding could move it)
    // the division is not needed to tell.
    float reach = 1.02f * fabsf(q);
    if (q == 0.0f || fabsf(e[0]) > reach || fabsf(e[1]) > reach) return 0;
    float scale = 0.5f / (textureFrustumHalfWidthF * q);
    *s = 0.5f + e[0] * scale;
    *t = 0.5f + e[1] * scale;
    return *s >= 0.0f && *s <= 1.0f && *t >= 0.0f && *t <= 1.0f;
}

static int TextureAt(int face, const float d[3], float* s, float* t)
{
    switch (face) {
    case Back: return TextureAtFace<Back>(d, s, t);
    case Front: return TextureAtFace<Front>(d, s, t);
    case Left: return TextureAtFace<Left>(d, s, t);
    case Right: return TextureAtFace<Right>(d, s, t);
    case Bottom: return TextureAtFace<Bottom>(d, s, t);
    default: return TextureAtFace<Top>(d, s, t);
    }
}

static float SideAlpha(const FaceCoverage& c, int side, float outward)
{
    if (c.holds[side] || outward <= c.fadeStart[side]) return 1.0f;
    if (outward >= c.fadeEnd[side]) return 0.0f;
    return (c.fadeEnd[side] - outward) / (c.fadeEnd[side] - c.fadeStart[side]);
}

static float CoverageAt(const FaceCoverage& c, float s, float t)
{
    float across = s < 0.5f ? SideAlpha(c, 0, 1.0f - s) : SideAlpha(c, 1, s);
    float down = t < 0.5f ? SideAlpha(c, 2, 1.0f - t) : SideAlpha(c, 3, t);
    return across * down;
}

// Values here are never negative, so truncation rounds as floor would.
static int32_t Quantize(float value)
{
    int32_t v = (int32_t)(value + 0.5f);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// One face's layer at the point, read when the face shows there; 1 when it
// covers the point with full alpha, so nothing below it shows.
template <int face>
static inline int AddLayer(const ClassicMap& map, int32_t px, int32_t py, const float d[3], FaceTexel* layers,
                           float* alphas, int* count)
{
    float s, t;
    if (!InScissor(map.scissor[face], px, py) || !TextureAtFace<face>(d, &s, &t)) return 0;
    float alpha = CoverageAt(map.coverage[face], s, t);
    if (alpha == 0.0f) return 0;
    SampleFace(map.faces[face], s, t, &layers[*count]);
    alphas[*count] = alpha * layers[*count].alpha;
    return alphas[(*count)++] == 1.0f;
}

// The frame where the map's direction at the point is d.
static void FrameFromDirection(const ClassicMap& map, int32_t px, int32_t py, const float d[3], int32_t frame[3])
{
    frame[0] = frame[1] = frame[2] = 0;
    // The faces are read from the last drawn back: below one that covers the
    // point with full alpha nothing shows, so those below it are not read.
    FaceTexel layers[6];
    float alphas[6];
    int count = 0;
    (void)(AddLayer<Top>(map, px, py, d, layers, alphas, &count) ||
           AddLayer<Bottom>(map, px, py, d, layers, alphas, &count) ||
           AddLayer<Right>(map, px, py, d, layers, alphas, &count) ||
           AddLayer<Left>(map, px, py, d, layers, alphas, &count) ||
           AddLayer<Front>(map, px, py, d, layers, alphas, &count) ||
           AddLayer<Back>(map, px, py, d, layers, alphas, &count));
    while (count-- > 0)
        for (int c = 0; c < 3; ++c)
            frame[c] = Quantize(layers[count].rgb[c] * alphas[count] + (float)frame[c] * (1.0f - alphas[count]));
}

void ClassicFrameAt(const ClassicMap& map, int32_t px, int32_t py, float x, float y, int32_t frame[3])
{
    float d[3];
    if (DirectionAt(map, x, y, d))
        FrameFromDirection(map, px, py, d, frame);
    else
        frame[0] = frame[1] = frame[2] = 0;
}

// The last face drawn at a point whose coverage there is not 0: the top
// layer, which alone makes the frame wherever it is opaque.
struct TopLayer {
    int face;  // -1: no face shows
    float s, t, coverage;
};

template <int face>
static inline int FindTopLayer(const ClassicMap& map, int32_t px, int32_t py, const float d[3], TopLayer* top)
{
    float s, t;
    if (!InScissor(map.scissor[face], px, py) || !TextureAtFace<face>(d, &s, &t)) return 0;
    float coverage = CoverageAt(map.coverage[face], s, t);
    if (coverage == 0.0f) return 0;
    *top = TopLayer{face, s, t, coverage};
    return 1;
}

static TopLayer TopLayerAt(const ClassicMap& map, int32_t px, int32_t py, const float d[3])
{
    TopLayer top = {-1, 0.0f, 0.0f, 0.0f};
    (void)(FindTopLayer<Top>(map, px, py, d, &top) || FindTopLayer<Bottom>(map, px, py, d, &top) ||
           FindTopLayer<Right>(map, px, py, d, &top) || FindTopLayer<Left>(map, px, py, d, &top) ||
           FindTopLayer<Front>(map, px, py, d, &top) || FindTopLayer<Back>(map, px, py, d, &top));
    return top;
}

void ClassicRowAt(const ClassicMap& map, int32_t py, float scaleX, float y, unsigned char* bgr)
{
    // A run of pixels in three passes: their directions, their top layers,
    // then the reads. Each pass is a loop of independent steps, which the
    // processor overlaps better than one long chain a pixel. Where the top
    // layer is not opaque the frame is blended in full, as ClassicFrameAt
    // blends it.
    enum { Run = 32 };
    float d[Run][3];
    TopLayer top[Run];
    for (int32_t start = 0; start < map.width; start += Run) {
        int32_t count = map.width - start < Run ? map.width - start : Run;
        for (int32_t i = 0; i < count; ++i)
            top[i].face = DirectionAt(map, ((float)(start + i) + 0.5f) * scaleX - 1.0f, y, d[i]) ? 0 : -1;
        for (int32_t i = 0; i < count; ++i)
            if (top[i].face == 0) top[i] = TopLayerAt(map, start + i, py, d[i]);
        for (int32_t i = 0; i < count; ++i) {
            int32_t frame[3] = {0, 0, 0};
            if (top[i].face >= 0) {
                FaceTexel texel;
                SampleFace(map.faces[top[i].face], top[i].s, top[i].t, &texel);
                float alpha = top[i].coverage * texel.alpha;
                if (alpha == 1.0f)
                    for (int c = 0; c < 3; ++c) frame[c] = Quantize(texel.rgb[c] * alpha + 0.0f * (1.0f - alpha));
                else
                    FrameFromDirection(map, start + i, py, d[i], frame);
            }
            unsigned char* at = bgr + 3 * (size_t)(start + i);
            at[0] = (unsigned char)frame[2];
            at[1] = (unsigned char)frame[1];
            at[2] = (unsigned char)frame[0];
        }
    }
}

int ClassicDirectionAt(const ClassicMap& map, int32_t px, int32_t py, float x, float y, float direction[3])
{
    float d[3];
    if (!DirectionAt(map, x, y, d)) return 0;
    // Where the scissor rectangles, which act on whole pixels, leave no face
    // whose own square holds the point (pixels on the disc's diagonals), the
    // last face drawn there shows it from its overlap strip, as in the GL.
    for (int inSquare = 1; inSquare >= 0; --inSquare)
        for (int face = Top; face >= Back; --face) {
            float s, t;
            if (!InScissor(map.scissor[face], px, py) || !TextureAt(face, d, &s, &t)) continue;
            if (inSquare && (s < overlap || s > 1.0f - overlap || t < overlap || t > 1.0f - overlap)) continue;
            FaceTextureToWorld(face, s, t, direction);
            return 1;
        }
    return 0;
}
