#include "render/classic_map.h"

#include <math.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__) || defined(_M_X64)
// Four pixels at a time, in the same operations in the same order as the
// scalar steps above, so that every lane gives the bits its pixel would on
// its own (no fused multiply-add: the baseline has none). The table reads
// of the disc stay scalar.
namespace {

inline __m128 Abs4(__m128 v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }

inline __m128 Select4(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// FastAngle of four points.
inline __m128 FastAngle4(__m128 y, __m128 x)
{
    __m128 ax = Abs4(x), ay = Abs4(y);
    __m128 xBigger = _mm_cmpgt_ps(ax, ay);
    __m128 big = Select4(xBigger, ax, ay), small = Select4(xBigger, ay, ax);
    __m128 q = _mm_div_ps(small, big), q2 = _mm_mul_ps(q, q);
    __m128 p = _mm_add_ps(_mm_set1_ps(0.05265332f), _mm_mul_ps(q2, _mm_set1_ps(-0.01172120f)));
    p = _mm_add_ps(_mm_set1_ps(-0.11643287f), _mm_mul_ps(q2, p));
    p = _mm_add_ps(_mm_set1_ps(0.19354346f), _mm_mul_ps(q2, p));
    p = _mm_add_ps(_mm_set1_ps(-0.33262347f), _mm_mul_ps(q2, p));
    p = _mm_add_ps(_mm_set1_ps(0.99997726f), _mm_mul_ps(q2, p));
    __m128 a = _mm_mul_ps(q, p);
    const __m128 zero = _mm_setzero_ps();
    a = Select4(_mm_cmpgt_ps(ay, ax), _mm_sub_ps(_mm_set1_ps(1.57079633f), a), a);
    a = Select4(_mm_cmplt_ps(x, zero), _mm_sub_ps(_mm_set1_ps(3.14159265f), a), a);
    a = Select4(_mm_cmplt_ps(y, zero), _mm_sub_ps(_mm_set1_ps(6.28318531f), a), a);
    return _mm_andnot_ps(_mm_cmpeq_ps(big, zero), a);
}

// SideAlpha of four points on one side.
inline __m128 SideAlpha4(const FaceCoverage& c, int side, __m128 outward)
{
    if (c.holds[side]) return _mm_set1_ps(1.0f);
    __m128 start = _mm_set1_ps(c.fadeStart[side]), end = _mm_set1_ps(c.fadeEnd[side]);
    __m128 alpha = _mm_div_ps(_mm_sub_ps(end, outward), _mm_sub_ps(end, start));
    alpha = _mm_andnot_ps(_mm_cmpge_ps(outward, end), alpha);
    return Select4(_mm_cmple_ps(outward, start), _mm_set1_ps(1.0f), alpha);
}

inline __m128 CoverageAt4(const FaceCoverage& c, __m128 s, __m128 t)
{
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    __m128 across = Select4(_mm_cmplt_ps(s, half), SideAlpha4(c, 0, _mm_sub_ps(one, s)), SideAlpha4(c, 1, s));
    __m128 down = Select4(_mm_cmplt_ps(t, half), SideAlpha4(c, 2, _mm_sub_ps(one, t)), SideAlpha4(c, 3, t));
    return _mm_mul_ps(across, down);
}

enum { kRunPixels = 32 };

// The pixels of a run: each one's direction and top layer.
struct RunLayers {
    float dx[kRunPixels], dz[kRunPixels];
    int32_t face[kRunPixels];  // -1: no face shows (or the point is not shown)
    float s[kRunPixels], t[kRunPixels], coverage[kRunPixels];
};

// Directions of pixels start + i (i from first, four of them) of row y.
inline void DirectionsAt4(const ClassicMap& map, int32_t start, int32_t first, float scaleX, float y, RunLayers* run)
{
    __m128 x = _mm_sub_ps(
        _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(start + first), _mm_setr_epi32(0, 1, 2, 3))),
                              _mm_set1_ps(0.5f)),
                   _mm_set1_ps(scaleX)),
        _mm_set1_ps(1.0f));
    _mm_storeu_ps(run->dx + first, _mm_mul_ps(_mm_set1_ps(2.0f), x));
    float xs[4];
    _mm_storeu_ps(xs, x);
    int32_t sectors[4] = {0, 0, 0, 0};
    const ClassicDisc& disc = map.disc;
    if (disc.lastEdge != 0) {
        __m128i sector = _mm_cvttps_epi32(_mm_mul_ps(FastAngle4(_mm_set1_ps(y), x), _mm_set1_ps(disc.sectorsPerRadian)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sectors), sector);
    }
    for (int k = 0; k < 4; ++k) {
        int32_t i = first + k;
        float inverseW;
        if (disc.lastEdge != 0 && DiscInverseWInSector(disc, HeldDiscSector(disc, sectors[k]), xs[k], y, &inverseW)) {
            run->dz[i] = 2.0f - inverseW;
            run->face[i] = 0;
        } else {
            run->dz[i] = 1.0f;
            run->face[i] = map.fillCorners == 1 ? 0 : -1;
        }
    }
}

// The top layers of four pixels (px0 to px0 + 3) whose directions are set:
// each face in the order TopLayerAt tries them, for the lanes still open.
inline void TopLayersAt4(const ClassicMap& map, int32_t px0, int32_t py, float dy, int32_t first, RunLayers* run)
{
    static const int order[6] = {Top, Bottom, Right, Left, Front, Back};
    __m128i faces = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run->face + first));
    __m128 open = _mm_castsi128_ps(_mm_cmpeq_epi32(faces, _mm_setzero_si128()));
    faces = _mm_set1_epi32(-1);
    __m128 s = _mm_setzero_ps(), t = _mm_setzero_ps(), coverage = _mm_setzero_ps();
    const __m128 d[3] = {_mm_loadu_ps(run->dx + first), _mm_set1_ps(dy), _mm_loadu_ps(run->dz + first)};
    const __m128i px = _mm_add_epi32(_mm_set1_epi32(px0), _mm_setr_epi32(0, 1, 2, 3));
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    for (int n = 0; n < 6 && _mm_movemask_ps(open); ++n) {
        int face = order[n];
        const int32_t* rect = map.scissor[face];
        if (py < rect[1] || py >= rect[3]) continue;
        __m128 m = _mm_and_ps(open, _mm_castsi128_ps(_mm_andnot_si128(_mm_cmplt_epi32(px, _mm_set1_epi32(rect[0])),
                                                                      _mm_cmplt_epi32(px, _mm_set1_epi32(rect[2])))));
        if (!_mm_movemask_ps(m)) continue;
        __m128 e[3];
        for (int k = 0; k < 3; ++k)
            e[k] = _mm_mul_ps(_mm_set1_ps((float)faceTurns[face][k].sign), d[faceTurns[face][k].axis]);
        __m128 q = _mm_xor_ps(e[2], _mm_set1_ps(-0.0f));
        __m128 reach = _mm_mul_ps(_mm_set1_ps(1.02f), Abs4(q));
        m = _mm_andnot_ps(_mm_or_ps(_mm_cmpeq_ps(q, zero),
                                    _mm_or_ps(_mm_cmpgt_ps(Abs4(e[0]), reach), _mm_cmpgt_ps(Abs4(e[1]), reach))),
                          m);
        if (!_mm_movemask_ps(m)) continue;
        __m128 scale = _mm_div_ps(half, _mm_mul_ps(_mm_set1_ps(textureFrustumHalfWidthF), q));
        __m128 fs = _mm_add_ps(half, _mm_mul_ps(e[0], scale)), ft = _mm_add_ps(half, _mm_mul_ps(e[1], scale));
        m = _mm_and_ps(m, _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(fs, zero), _mm_cmple_ps(fs, one)),
                                     _mm_and_ps(_mm_cmpge_ps(ft, zero), _mm_cmple_ps(ft, one))));
        if (!_mm_movemask_ps(m)) continue;
        __m128 fc = CoverageAt4(map.coverage[face], fs, ft);
        m = _mm_andnot_ps(_mm_cmpeq_ps(fc, zero), m);
        s = Select4(m, fs, s);
        t = Select4(m, ft, t);
        coverage = Select4(m, fc, coverage);
        __m128i mi = _mm_castps_si128(m);
        faces = _mm_or_si128(_mm_and_si128(mi, _mm_set1_epi32(face)), _mm_andnot_si128(mi, faces));
        open = _mm_andnot_ps(m, open);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(run->face + first), faces);
    _mm_storeu_ps(run->s + first, s);
    _mm_storeu_ps(run->t + first, t);
    _mm_storeu_ps(run->coverage + first, coverage);
}

}  // namespace

// A run's directions and top layers four pixels at a time (the last few
// one by one); then the reads, as in the scalar form below.
void ClassicRowAt(const ClassicMap& map, int32_t py, float scaleX, float y, unsigned char* bgr)
{
    enum { Run = kRunPixels };
    RunLayers run;
    const float dy = 2.0f * y;
    for (int32_t start = 0; start < map.width; start += Run) {
        int32_t count = map.width - start < Run ? map.width - start : Run;
        int32_t whole = count & ~3;
        for (int32_t i = 0; i < whole; i += 4) {
            DirectionsAt4(map, start, i, scaleX, y, &run);
            TopLayersAt4(map, start + i, py, dy, i, &run);
        }
        for (int32_t i = whole; i < count; ++i) {
            float d[3];
            TopLayer top = {-1, 0.0f, 0.0f, 0.0f};
            if (DirectionAt(map, ((float)(start + i) + 0.5f) * scaleX - 1.0f, y, d)) top = TopLayerAt(map, start + i, py, d);
            run.dx[i] = d[0];
            run.dz[i] = d[2];
            run.face[i] = top.face;
            run.s[i] = top.s;
            run.t[i] = top.t;
            run.coverage[i] = top.coverage;
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t frame[3] = {0, 0, 0};
            if (run.face[i] >= 0) {
                const ImageRecord& face = map.faces[run.face[i]];
                __m128 lanes;
                int inside = SampleFaceInside(face, run.s[i], run.t[i], &lanes);
                FaceTexel texel;
                if (inside) {
                    texel.alpha = _mm_cvtss_f32(_mm_shuffle_ps(lanes, lanes, 3));
                } else {
                    SampleFace(face, run.s[i], run.t[i], &texel);
                }
                float alpha = run.coverage[i] * texel.alpha;
                if (alpha == 1.0f && inside) {
                    // Each channel times 1 plus 0 is itself, so Quantize is
                    // the truncation of channel + 0.5, held to 0..255.
                    __m128i levels = _mm_cvttps_epi32(_mm_add_ps(lanes, _mm_set1_ps(0.5f)));
                    levels = _mm_packs_epi32(levels, levels);
                    uint32_t rgba = (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(levels, levels));
                    frame[0] = (int32_t)(rgba & 0xFF);
                    frame[1] = (int32_t)(rgba >> 8 & 0xFF);
                    frame[2] = (int32_t)(rgba >> 16 & 0xFF);
                } else if (alpha == 1.0f) {
                    for (int c = 0; c < 3; ++c) frame[c] = Quantize(texel.rgb[c] * alpha + 0.0f * (1.0f - alpha));
                } else {
                    const float d[3] = {run.dx[i], dy, run.dz[i]};
                    FrameFromDirection(map, start + i, py, d, frame);
                }
            }
            unsigned char* at = bgr + 3 * (size_t)(start + i);
            at[0] = (unsigned char)frame[2];
            at[1] = (unsigned char)frame[1];
            at[2] = (unsigned char)frame[0];
        }
    }
}
#else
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
#endif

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
