// A cube whose colour encodes the view direction, in every form a cube can
// be handed over: six faces, a DDS cube map, the four layouts. Each texel's
// colour is (d + 1) / 2 * 255 for the unit direction d it is seen in from
// the cube's centre, so any cut or turn that goes wrong shows as a wrong
// colour. Two independent descriptions of the same cube are used:
// - Lumivex's faces, in a right-handed frame with Front along -z: Front
//   with +x right and +y up, Back with -x right, Left and Right (along -x,
//   +x) with +y up, Top with Back at its top edge, Bottom with Front at its
//   top edge.
// - Direct3D's cube faces, from the cube-map lookup table of the GL and D3D
//   specifications (major axis, sc, tc), in their left-handed frame with +Z
//   ahead.
#pragma once

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "image/image_record.h"

namespace direction_cube {

using Bytes = std::vector<unsigned char>;

struct Picture {
    int width = 0, height = 0;
    Bytes rgba;  // top row first
    unsigned char* At(int x, int y) { return &rgba[4 * ((size_t)y * width + x)]; }
    const unsigned char* At(int x, int y) const { return &rgba[4 * ((size_t)y * width + x)]; }
};

inline void PutDirection(unsigned char* p, double x, double y, double z)
{
    double length = sqrt(x * x + y * y + z * z);
    const double d[3] = {x / length, y / length, z / length};
    for (int c = 0; c < 3; ++c) p[c] = (unsigned char)lround((d[c] + 1.0) / 2.0 * 255.0);
    p[3] = 255;
}

// Lumivex's face (CubeFace index) of side n, as described above.
inline Picture LumivexFace(int face, int n)
{
    Picture picture{n, n, Bytes((size_t)n * n * 4)};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double u = 2.0 * (x + 0.5) / n - 1.0, v = 1.0 - 2.0 * (y + 0.5) / n;  // right, up
            unsigned char* p = picture.At(x, y);
            switch (face) {
            case Front: PutDirection(p, u, v, -1); break;
            case Back: PutDirection(p, -u, v, 1); break;
            case Left: PutDirection(p, -1, v, -u); break;
            case Right: PutDirection(p, 1, v, u); break;
            case Top: PutDirection(p, u, 1, v); break;
            default: PutDirection(p, u, -1, -v); break;
            }
        }
    return picture;
}

// Direct3D's stored face k (+X, -X, +Y, -Y, +Z, -Z) of side n: from the
// lookup table, s = (sc + 1) / 2 across, t = (tc + 1) / 2 down, then turned
// into Lumivex's frame (z negated: +Z ahead is Front, which is -z there).
inline Picture Direct3dFace(int stored, int n)
{
    Picture picture{n, n, Bytes((size_t)n * n * 4)};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double sc = 2.0 * (x + 0.5) / n - 1.0, tc = 2.0 * (y + 0.5) / n - 1.0;
            double r[3];
            switch (stored) {
            case 0: r[0] = 1, r[2] = -sc, r[1] = -tc; break;   // +X: sc = -rz, tc = -ry
            case 1: r[0] = -1, r[2] = sc, r[1] = -tc; break;   // -X: sc = +rz, tc = -ry
            case 2: r[1] = 1, r[0] = sc, r[2] = tc; break;     // +Y: sc = +rx, tc = +rz
            case 3: r[1] = -1, r[0] = sc, r[2] = -tc; break;   // -Y: sc = +rx, tc = -rz
            case 4: r[2] = 1, r[0] = sc, r[1] = -tc; break;    // +Z: sc = +rx, tc = -ry
            default: r[2] = -1, r[0] = -sc, r[1] = -tc; break; // -Z: sc = -rx, tc = -ry
            }
            PutDirection(picture.At(x, y), r[0], r[1], -r[2]);
        }
    return picture;
}

// The same cube as a w x 2w latitude-longitude panorama: the centre column
// looks at Front (-z), longitude grows towards Right (+x), the top row looks
// straight up.
inline Picture Panorama(int height)
{
    int width = 2 * height;
    Picture picture{width, height, Bytes((size_t)width * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double longitude = ((x + 0.5) / width - 0.5) * 2.0 * M_PI;
            double latitude = (0.5 - (y + 0.5) / height) * M_PI;
            PutDirection(picture.At(x, y), cos(latitude) * sin(longitude), sin(latitude),
                         -cos(latitude) * cos(longitude));
        }
    return picture;
}

inline Picture FromRecord(const ImageRecord& record)
{
    Picture picture;
    if (!record.pixels) return picture;
    picture.width = record.width;
    picture.height = record.height;
    picture.rgba.assign(record.pixels, record.pixels + record.byteSize);
    return picture;
}

inline Picture Turned180(const Picture& in)
{
    Picture out = in;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            for (int c = 0; c < 4; ++c) out.At(x, y)[c] = in.At(in.width - 1 - x, in.height - 1 - y)[c];
    return out;
}

// Pastes picture at cell (column, row) of a grid of side-n cells.
inline void Paste(Picture* target, const Picture& face, int column, int row)
{
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            for (int c = 0; c < 4; ++c) target->At(column * face.width + x, row * face.height + y)[c] = face.At(x, y)[c];
}

inline void PutU32(Bytes* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out->push_back((unsigned char)(v >> (8 * i)));
}

// A DDS header for n x n faces; caps2 0 for a plain texture.
inline Bytes DdsHeader(int n, uint32_t fourCC, uint32_t mipLevels, uint32_t caps2)
{
    Bytes h = {'D', 'D', 'S', ' '};
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | (mipLevels > 1 ? 0x20000 : 0) | (fourCC ? 0x80000 : 0x8);
    PutU32(&h, 124);
    PutU32(&h, flags);
    PutU32(&h, (uint32_t)n);
    PutU32(&h, (uint32_t)n);
    PutU32(&h, fourCC ? (uint32_t)((n + 3) / 4) * ((n + 3) / 4) * 8 : (uint32_t)n * 4);
    PutU32(&h, 0);
    PutU32(&h, mipLevels);
    for (int i = 0; i < 11; ++i) PutU32(&h, 0);
    PutU32(&h, 32);
    PutU32(&h, fourCC ? 0x4 : 0x41);
    PutU32(&h, fourCC);
    PutU32(&h, fourCC ? 0 : 32);
    PutU32(&h, fourCC ? 0 : 0xFF0000);
    PutU32(&h, fourCC ? 0 : 0xFF00);
    PutU32(&h, fourCC ? 0 : 0xFF);
    PutU32(&h, fourCC ? 0 : 0xFF000000u);
    PutU32(&h, 0x1000 | (mipLevels > 1 ? 0x400008 : 0) | (caps2 ? 0x8 : 0));
    PutU32(&h, caps2);
    for (int i = 0; i < 3; ++i) PutU32(&h, 0);
    return h;
}

// One face's top level: 32-bit B, G, R, A texels, or DXT1 blocks each of one
// colour (the block's first texel, in 5-6-5), so the decode is exact.
inline Bytes TopLevel(const Picture& face, bool dxt1)
{
    Bytes out;
    if (!dxt1) {
        for (size_t i = 0; i < face.rgba.size(); i += 4)
            out.insert(out.end(), {face.rgba[i + 2], face.rgba[i + 1], face.rgba[i], 0x80});
        return out;
    }
    for (int by = 0; by < face.height; by += 4)
        for (int bx = 0; bx < face.width; bx += 4) {
            const unsigned char* p = face.At(bx, by);
            uint16_t c = (uint16_t)((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
            out.insert(out.end(), {(unsigned char)c, (unsigned char)(c >> 8), (unsigned char)c,
                                   (unsigned char)(c >> 8), 0, 0, 0, 0});
        }
    return out;
}

// The levels below the top one: filler the loader must step over, never show.
inline Bytes LowerLevels(int n, uint32_t mipLevels, bool dxt1)
{
    Bytes out;
    for (uint32_t level = 1; level < mipLevels; ++level) {
        int side = n >> level > 0 ? n >> level : 1;
        size_t bytes = dxt1 ? (size_t)((side + 3) / 4) * ((side + 3) / 4) * 8 : (size_t)side * side * 4;
        out.insert(out.end(), bytes, (unsigned char)(0x11 * level));
    }
    return out;
}

// The cube map of the Direct3D faces, each face followed by its lower levels.
inline Bytes CubeMapDds(int n, bool dxt1, uint32_t mipLevels, uint32_t caps2 = 0xFE00)
{
    Bytes file = DdsHeader(n, dxt1 ? 0x31545844 : 0, mipLevels, caps2);
    for (int stored = 0; stored < 6; ++stored) {
        Bytes top = TopLevel(Direct3dFace(stored, n), dxt1), lower = LowerLevels(n, mipLevels, dxt1);
        file.insert(file.end(), top.begin(), top.end());
        file.insert(file.end(), lower.begin(), lower.end());
    }
    return file;
}

inline Bytes PlainDds(const Picture& face, bool dxt1)
{
    Bytes file = DdsHeader(face.width, dxt1 ? 0x31545844 : 0, 1, 0);
    Bytes top = TopLevel(face, dxt1);
    file.insert(file.end(), top.begin(), top.end());
    return file;
}

// Binary PPM, which every loader test and ImageMagick read.
inline bool WritePpm(const std::string& path, const Picture& picture)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    bool ok = true;
    for (size_t i = 0; ok && i < picture.rgba.size(); i += 4) ok = fwrite(&picture.rgba[i], 1, 3, file) == 3;
    return fclose(file) == 0 && ok;
}

}  // namespace direction_cube
