// Face pictures for the sphere-map tests: smooth gradients that tell their
// face by the blue channel, written as Targa files, and the sample faces read
// back from their PPM twins.
#pragma once

#include <stdio.h>
#include <stdlib.h>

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
