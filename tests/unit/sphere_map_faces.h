// Face pictures for the sphere-map tests: smooth gradients that tell their
// face by the blue channel, faces coloured by their view direction, written as
// Targa files, the sample faces read back from their PPM twins, and the seam
// check that direction-coded maps are held to.
#pragma once

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "tests/unit/sphere_map_reference.h"

namespace sphere_map_faces {

// Red across, green down, a blue of its own per face: a pixel tells which
// face it came from, and a small shift of the lookup costs little.
inline reference::Face GradientFace(int index, int width, int height)
{
    reference::Face face;
    face.width = width;
    face.height = height;
    face.rgba.resize((size_t)width * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &face.rgba[4 * ((size_t)y * width + x)];
            p[0] = (uint8_t)(40 + 170 * x / (width - 1));
            p[1] = (uint8_t)(40 + 170 * y / (height - 1));
            p[2] = (uint8_t)(30 + 40 * index);
            p[3] = 255;
        }
    return face;
}

// Each face as seen from the cube's centre: where it looks, and which ways
// its picture's right and up point. Front looks along -z with +y up, Back
// along +z with -x to the right, Left along -x and Right along +x (+y up),
// Top along +y with +z at the top, Bottom along -y with -z at the top.
struct FaceAxes {
    double forward[3], right[3], up[3];
};
const FaceAxes faceAxes[6] = {  // CubeFace order
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
};

// A face whose colour is its unit view direction d, as (d + 1) / 2 * 255:
// any sphere map made from six of them tells at each pixel which direction
// it shows, and a seam that meets the wrong edge shows as a jump.
inline reference::Face DirectionFace(int index, int size)
{
    reference::Face face;
    face.width = face.height = size;
    face.rgba.resize((size_t)size * size * 4);
    const FaceAxes& axes = faceAxes[index];
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double a = 2.0 * (x + 0.5) / size - 1, b = 1 - 2.0 * (y + 0.5) / size, d[3], length = 0;
            for (int i = 0; i < 3; ++i) {
                d[i] = axes.forward[i] + a * axes.right[i] + b * axes.up[i];
                length += d[i] * d[i];
            }
            uint8_t* p = &face.rgba[4 * ((size_t)y * size + x)];
            for (int i = 0; i < 3; ++i) p[i] = (uint8_t)floor((d[i] / sqrt(length) + 1) / 2 * 255 + 0.5);
            p[3] = 255;
        }
    return face;
}

// The unit direction a direction-coded colour stands for.
inline void DirectionOf(const reference::Rgb& colour, double d[3])
{
    const int c[3] = {colour.r, colour.g, colour.b};
    double length = 0;
    for (int i = 0; i < 3; ++i) {
        d[i] = c[i] / 255.0 * 2 - 1;
        length += d[i] * d[i];
    }
    length = sqrt(length);
    for (int i = 0; i < 3; ++i) d[i] = length > 0 ? d[i] / length : 0;
}

// The angle in degrees between that direction and Front's (0, 0, -1).
inline double DegreesFromFront(const reference::Rgb& colour)
{
    double d[3];
    DirectionOf(colour, d);
    return atan2(sqrt(d[0] * d[0] + d[1] * d[1]), -d[2]) * 180 / reference::kPi;
}

inline int Jump(const reference::Rgb& a, const reference::Rgb& b)
{
    return std::max({abs(a.r - b.r), abs(a.g - b.g), abs(a.b - b.b)});
}

// A seam that meets the wrong edge, or a line where coverage drops, is a
// jump between neighbouring pixels much larger than the jumps on either side
// of it; a continuous map changes its gradient slowly. Returns how far the
// worst pair, both within maxRadius of the centre, exceeds twice its
// neighbours' jumps plus slack (0 or less: no seam shows). at(x, y) gives a
// pixel, y from the bottom row.
template <typename At>
int WorstSeamExcess(int width, int height, At at, double maxRadius, int slack, int* whereX, int* whereY)
{
    auto inside = [&](int x, int y) {
        double nx = (x + 0.5) / width * 2 - 1, ny = (y + 0.5) / height * 2 - 1;
        return x >= 0 && y >= 0 && x < width && y < height && nx * nx + ny * ny < maxRadius * maxRadius;
    };
    int worst = -1000;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int axis = 0; axis < 2; ++axis) {
                int dx = axis == 0, dy = axis == 1;
                if (!inside(x - dx, y - dy) || !inside(x + 2 * dx, y + 2 * dy)) continue;
                int jump = Jump(at(x, y), at(x + dx, y + dy));
                int before = Jump(at(x - dx, y - dy), at(x, y));
                int after = Jump(at(x + dx, y + dy), at(x + 2 * dx, y + 2 * dy));
                int excess = jump - 2 * std::max(before, after) - slack;
                if (excess > worst) worst = excess, *whereX = x, *whereY = y;
            }
    return worst;
}

// The gradient face (CubeFace index) that a pixel's blue belongs to, or -1.
inline int FaceOf(int blue)
{
    int index = (blue - 30 + 20) / 40;
    return index >= 0 && index < 6 && abs(blue - (30 + 40 * index)) <= 3 ? index : -1;
}

// Uncompressed 32-bit Targa, top row first. 1 when written.
inline int WriteTga(const std::string& path, const reference::Face& face)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    unsigned char header[18] = {0, 0, 2};
    header[12] = (unsigned char)face.width, header[13] = (unsigned char)(face.width >> 8);
    header[14] = (unsigned char)face.height, header[15] = (unsigned char)(face.height >> 8);
    header[16] = 32, header[17] = 0x28;
    int ok = fwrite(header, 1, 18, file) == 18;
    for (size_t i = 0; ok && i < face.rgba.size(); i += 4) {
        unsigned char bgra[4] = {face.rgba[i + 2], face.rgba[i + 1], face.rgba[i], face.rgba[i + 3]};
        ok = fwrite(bgra, 1, 4, file) == 4;
    }
    return fclose(file) == 0 && ok;
}

// A "P6 W H 255" file as an opaque face; empty when it is not one.
inline reference::Face ReadPpmFace(const std::string& path)
{
    reference::Face face;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return face;
    int width = 0, height = 0, maxValue = 0;
    if (fscanf(file, "P6 %d %d %d", &width, &height, &maxValue) == 3 && maxValue == 255 &&
        fgetc(file) != EOF && width > 0 && height > 0 && width < 65536 && height < 65536) {
        std::vector<uint8_t> rgb((size_t)width * height * 3);
        if (fread(rgb.data(), 1, rgb.size(), file) == rgb.size()) {
            face.width = width, face.height = height;
            face.rgba.resize((size_t)width * height * 4);
            for (size_t i = 0; i < (size_t)width * height; ++i) {
                for (int c = 0; c < 3; ++c) face.rgba[4 * i + c] = rgb[3 * i + c];
                face.rgba[4 * i + 3] = 255;
            }
        }
    }
    fclose(file);
    return face;
}

}  // namespace sphere_map_faces
