// Float pictures for the HDR tests: the fixtures' source pictures (PFM, as
// the fixture scripts write them), comparisons within a format's precision
// and a short way to decode a file.
#pragma once

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "image/exr_reader.h"
#include "image/float_image.h"
#include "image/float_load.h"

namespace float_picture {

struct Picture {
    int width = 0, height = 0;
    std::vector<float> rgb;  // top row first
    const float* At(int x, int y) const { return &rgb[3 * ((size_t)y * width + x)]; }
};

// Little-endian colour PFM ("PF", negative scale), bottom row first in the file.
inline Picture ReadPfm(const std::string& path)
{
    Picture picture;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return picture;
    float scale = 0;
    if (fscanf(file, "PF %d %d %f", &picture.width, &picture.height, &scale) == 3 && scale < 0 &&
        fgetc(file) == '\n') {
        picture.rgb.resize((size_t)picture.width * picture.height * 3);
        for (int y = picture.height - 1; y >= 0; --y)
            if (fread(&picture.rgb[3 * (size_t)y * picture.width], 4, 3 * (size_t)picture.width, file) !=
                3 * (size_t)picture.width)
                picture.rgb.clear();
    }
    fclose(file);
    return picture;
}

inline Picture FromImage(const FloatImage& image)
{
    Picture picture;
    if (!image.pixels) return picture;
    picture.width = image.width, picture.height = image.height;
    picture.rgb.assign(image.pixels, image.pixels + 3 * (size_t)image.width * image.height);
    return picture;
}

// The largest error of b against a, relative to each value (perChannel) or to
// the brightest channel of the pixel (RGBE shares one exponent among the
// three); -1 when the sizes differ.
inline double WorstRelativeError(const Picture& a, const Picture& b, bool perChannel)
{
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty()) return -1;
    double worst = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        double brightest = fmax(fabs(a.rgb[i]), fmax(fabs(a.rgb[i + 1]), fabs(a.rgb[i + 2])));
        for (int c = 0; c < 3; ++c) {
            double reference = perChannel ? fabs(a.rgb[i + c]) : brightest;
            double error = fabs(a.rgb[i + c] - b.rgb[i + c]);
            if (reference > 0) worst = fmax(worst, error / reference);
            else if (error > 0) worst = fmax(worst, INFINITY);
        }
    }
    return worst;
}

// A build without OpenEXR refuses every .exr as unsupported and says why.
inline bool HaveOpenExr()
{
    FloatImage image = {};
    Failure failure = {};
    (void)DecodeExr(nullptr, 0, &image, &failure);
    return !(failure.code == FailureUnsupported && failure.what);
}

inline Picture Load(const std::string& path, Failure* failure = nullptr)
{
    FloatImage image = {};
    Failure local = {};
    (void)LoadFloatImageFile(path.c_str(), &image, failure ? failure : &local);
    Picture picture = FromImage(image);
    ReleaseFloatImage(&image);
    return picture;
}

}  // namespace float_picture
