// A sphere map computed without GL, straight from the geometry of the render
// pass: for every window pixel the direction the disc (or the corner quad)
// gives it, each face's rotation and frustum projection, the GL_CLAMP and
// GL_LINEAR lookup with a transparent border, alpha blending in draw order
// into an 8-bit frame, the scissor rectangles and the polygonal extent of the
// tessellated disc. It shares no code with render/.
#pragma once

#include <math.h>
#include <stdint.h>

#include <vector>

namespace reference {

struct Face {  // as read from its file: RGBA, top row first
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct Settings {
    int width, height, tessellation, fillCorners;
};

struct Rgb {
    int r, g, b;
};

enum { BackFace, FrontFace, LeftFace, RightFace, BottomFace, TopFace };

// What the driver does to a face before the upload: Back, Front, Left and
// Right mirrored left to right, Bottom and Top upside down, the border transparent.
inline Face Prepared(const Face& face, int index)
{
    Face out = face;
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x) {
            int sx = x, sy = y;
            if (index == BackFace || index == FrontFace || index == LeftFace || index == RightFace)
                sx = face.width - 1 - x;
            if (index == BottomFace || index == TopFace) sy = face.height - 1 - y;
            for (int c = 0; c < 4; ++c)
                out.rgba[4 * (y * face.width + x) + c] = face.rgba[4 * (sy * face.width + sx) + c];
            if (x == 0 || y == 0 || x == face.width - 1 || y == face.height - 1)
                out.rgba[4 * (y * face.width + x) + 3] = 0;
        }
    return out;
}

struct Texel {
    double r, g, b, a;
};

// GL_CLAMP with GL_LINEAR: coordinates held to [0, 1]; the filter then
// reaches half a texel past the edge, into the border colour (0, 0, 0, 0).
inline Texel Sample(const Face& face, double s, double t)
{
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double u = s * face.width - 0.5, v = t * face.height - 0.5;
    int i0 = (int)floor(u), j0 = (int)floor(v);
    double fu = u - i0, fv = v - j0;
    Texel sum = {0, 0, 0, 0};
    for (int dj = 0; dj < 2; ++dj)
        for (int di = 0; di < 2; ++di) {
            int i = i0 + di, j = j0 + dj;
            if (i < 0 || j < 0 || i >= face.width || j >= face.height) continue;
            double weight = (di ? fu : 1 - fu) * (dj ? fv : 1 - fv);
            const uint8_t* p = &face.rgba[4 * ((size_t)j * face.width + i)];
            sum.r += weight * p[0] / 255.0;
            sum.g += weight * p[1] / 255.0;
            sum.b += weight * p[2] / 255.0;
            sum.a += weight * p[3] / 255.0;
        }
    return sum;
}

// The face rotations written out: glRotate about y by 180 (Back), 0
// (Front), 90 (Left), 270 (Right); about x by 90 (Bottom) and -90 (Top),
// each followed by a turn of 180 about y.
inline void Rotate(int face, const double d[3], double out[3])
{
    double x = d[0], y = d[1], z = d[2];
    switch (face) {
    case BackFace: out[0] = -x, out[1] = y, out[2] = -z; break;
    case FrontFace: out[0] = x, out[1] = y, out[2] = z; break;
    case LeftFace: out[0] = z, out[1] = y, out[2] = -x; break;
    case RightFace: out[0] = -z, out[1] = y, out[2] = x; break;
    case BottomFace: out[0] = -x, out[1] = -z, out[2] = -y; break;
    default: out[0] = -x, out[1] = z, out[2] = y; break;
    }
}

inline bool InScissor(int face, const Settings& set, int px, int py)
{
    int w = set.width, h = set.height;
    switch (face) {
    case BackFace: return true;
    case FrontFace: return px >= w / 4 && px < w / 4 + w / 2 && py >= h / 4 && py < h / 4 + h / 2;
    case LeftFace: return px < w / 2;
    case RightFace: return px >= w / 2;
    case BottomFace: return py < h / 2;
    default: return py >= h / 2;
    }
}

const double kPi = 3.14159265358979323846;

// The last ring edge that produces fragments: rings are sent while no edge
// comes within 0.01 of the rim in cos t, and edges at or past pi/2 draw
// nothing. 0 when the disc is empty (a count of 2 or less).
inline int LastEdge(int n)
{
    if (n <= 2) return 0;
    int last = 1;
    for (int k = 2; k <= n - 1; ++k) {
        double t = k * kPi / n;
        if (fabs(cos(t)) < 0.01 || 2 * k >= n) break;
        last = k;
    }
    return last;
}

// Whether the disc covers the window point (x, y), and if so the value
// there of 1/w, which the GL interpolates linearly on screen: the disc is a
// polygon of n sectors whose ring edges are chords at distance
// sin t cos(pi/n) from the centre, so within a sector 1/w is linear in the
// distance u along the sector's bisector.
inline bool DiscAt(int n, double x, double y, double* inverseW)
{
    int last = LastEdge(n);
    if (last == 0) return false;
    double r = sqrt(x * x + y * y);
    double a = atan2(y, x);
    if (a < 0) a += 2 * kPi;
    double sector = 2 * kPi / n;
    double middle = (floor(a / sector) + 0.5) * sector;
    double u = r * cos(a - middle);
    double chord = cos(kPi / n);
    double innerU = 0, innerValue = 1;
    for (int k = 1; k <= last; ++k) {
        double t = k * kPi / n;
        double outerU = sin(t) * chord, outerValue = 1 / cos(t);
        if (u < outerU) {
            *inverseW = innerValue + (outerValue - innerValue) * (u - innerU) / (outerU - innerU);
            return true;
        }
        innerU = outerU, innerValue = outerValue;
    }
    return false;
}

inline int Quantize(double value)
{
    int v = (int)floor(value * 255 + 0.5);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Window pixel (px, py), py counted from the bottom row. faces are prepared.
inline Rgb Pixel(const Face faces[6], const Settings& set, int px, int py)
{
    double x = (px + 0.5) / set.width * 2 - 1, y = (py + 0.5) / set.height * 2 - 1;
    double inverseW = 0;
    bool disc = DiscAt(set.tessellation, x, y, &inverseW);
    Rgb frame = {0, 0, 0};
    for (int face = 0; face < 6; ++face) {
        if (!InScissor(face, set, px, py)) continue;
        // Object-linear generation gives (2x, 2y, 2w, 1) per vertex, the
        // texture matrix moves it by -1 in z; seen on screen that is the
        // direction (2x, 2y, 2 - 1/w) on the disc and (2x, 2y, 1) on the quad.
        double d[3] = {2 * x, 2 * y, 0};
        if (disc)
            d[2] = 2 - inverseW;
        else if (set.fillCorners == 1)
            d[2] = 1;
        else
            continue;
        double e[3];
        Rotate(face, d, e);
        double q = -e[2];
        if (q == 0) continue;
        const double halfWidth = 1.0099999997764826;
        double s = 0.5 + 0.5 * e[0] / (halfWidth * q), t = 0.5 + 0.5 * e[1] / (halfWidth * q);
        Texel texel = Sample(faces[face], s, t);
        frame.r = Quantize(texel.r * texel.a + frame.r / 255.0 * (1 - texel.a));
        frame.g = Quantize(texel.g * texel.a + frame.g / 255.0 * (1 - texel.a));
        frame.b = Quantize(texel.b * texel.a + frame.b / 255.0 * (1 - texel.a));
    }
    return frame;
}

}  // namespace reference
