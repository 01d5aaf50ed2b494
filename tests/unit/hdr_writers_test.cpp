// The Radiance and OpenEXR writers: constant pictures of radiance 0.01 to
// 120 and the fixtures' source picture come back within each format's
// precision (RGBE 1% of the brightest channel, half floats 0.1%, 32-bit
// floats exactly); ImageMagick reads our run-length Radiance files and
// OpenEXR's exrheader our OpenEXR files; the run-length coder's edges; a
// failed write leaves the old file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image/exr_reader.h"
#include "image/exr_writer.h"
#include "image/float_budget.h"
#include "image/radiance_reader.h"
#include "image/radiance_writer.h"
#include "tests/unit/float_picture.h"
#include "tests/unit/loader_test_support.h"

namespace {

using float_picture::Picture;
using loader_test::DataPath;

struct Owned {
    FloatImage image = {};
    Owned(int width, int height)
    {
        Failure failure = {};
        EXPECT_EQ(AllocateFloatImage(&image, width, height, &failure), 1);
    }
    explicit Owned(const Picture& picture) : Owned(picture.width, picture.height)
    {
        memcpy(image.pixels, picture.rgb.data(), picture.rgb.size() * sizeof(float));
    }
    ~Owned() { ReleaseFloatImage(&image); }
};

typedef int (*Decoder)(const unsigned char*, size_t, FloatImage*, Failure*);

// Encoded by encode, decoded by the reader of the format.
template <typename Encode>
Picture RoundTrip(const FloatImage& image, Encode encode, Decoder decode)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    Failure failure = {};
    EXPECT_EQ(encode(image, &data, &size, &failure), 1) << FailureText(failure).text;
    FloatImage back = {};
    EXPECT_EQ(decode(data, size, &back, &failure), 1) << FailureText(failure).text;
    free(data);
    Picture picture = float_picture::FromImage(back);
    ReleaseFloatImage(&back);
    return picture;
}

int EncodeRgbe(const FloatImage& image, unsigned char** data, size_t* size, Failure* failure)
{
    return EncodeRadiance(image, data, size, failure);
}
int EncodeHalf(const FloatImage& image, unsigned char** data, size_t* size, Failure* failure)
{
    return EncodeExr(image, ExrHalf, data, size, failure);
}
int EncodeFloat(const FloatImage& image, unsigned char** data, size_t* size, Failure* failure)
{
    return EncodeExr(image, ExrFloat, data, size, failure);
}

struct Format {
    const char* name;
    int (*encode)(const FloatImage&, unsigned char**, size_t*, Failure*);
    Decoder decode;
    double tolerance;
    bool perChannel;
} formats[] = {
    {"RGBE", EncodeRgbe, DecodeRadiance, 0.01, false},
    {"half", EncodeHalf, DecodeExr, 0.001, true},
    {"float", EncodeFloat, DecodeExr, 0, true},
};

TEST(HdrWriters, PicturesComeBackWithinTheFormatsPrecision)
{
    Picture source = float_picture::ReadPfm(DataPath("hdr/source.pfm"));
    ASSERT_FALSE(source.rgb.empty());
    std::vector<Picture> pictures = {source};
    for (double radiance : {0.01, 0.1, 0.5, 1.0, 3.7, 18.0, 120.0}) {
        Picture constant;
        constant.width = 40, constant.height = 3;  // wide enough to be run-length coded
        constant.rgb.assign(3 * 40 * 3, (float)radiance);
        constant.rgb[1] = (float)(radiance / 3);  // one pixel not grey
        pictures.push_back(constant);
    }
    for (const Format& format : formats)
        for (const Picture& picture : pictures) {
            if (format.decode == DecodeExr && !float_picture::HaveOpenExr()) continue;
            SCOPED_TRACE(std::string(format.name) + ", " + std::to_string(picture.rgb[0]));
            Owned image(picture);
            Picture back = RoundTrip(image.image, format.encode, format.decode);
            double error = float_picture::WorstRelativeError(picture, back, format.perChannel);
            EXPECT_GE(error, 0);
            EXPECT_LE(error, format.tolerance);
        }
    EXPECT_EQ(FloatBytesHeld(), 0u);
}

// Every scanline the format can code is coded, and the coder's edges (runs
// of 3, 4, 127 and 128 bytes, literals of 128 and 129, the narrowest and
// widest codable scanlines and the ones just past them) decode to exactly
// the RGBE values of the pixels.
TEST(HdrWriters, RunLengthScanlinesDecodeExactly)
{
    for (int width : {5, 7, 8, 9, 130, 300, 32767, 32768}) {
        SCOPED_TRACE(width);
        Owned image(width, 2);
        for (int i = 0; i < width * 2; ++i) {
            int x = i % width;
            // Stretches of equal pixels of several lengths between varied ones.
            int stretch = x < 3 ? 0 : x < 7 ? 1 : x < 134 ? 2 : x < 262 ? 3 : x + 4;
            for (int c = 0; c < 3; ++c) image.image.pixels[3 * i + c] = 0.01f * (float)((stretch * 7 + c) % 97 + 1);
        }
        unsigned char* data = nullptr;
        size_t size = 0;
        Failure failure = {};
        ASSERT_EQ(EncodeRadiance(image.image, &data, &size, &failure), 1);
        std::string text((const char*)data, size < 100 ? size : 100);
        size_t start = text.find("+X " + std::to_string(width) + "\n");
        ASSERT_NE(start, std::string::npos);
        start += 4 + std::to_string(width).size();
        bool coded = width >= 8 && width <= 32767;
        EXPECT_EQ(data[start] == 2 && data[start + 1] == 2, coded);
        if (!coded) {
            EXPECT_EQ(size - start, (size_t)width * 2 * 4);
        }
        FloatImage back = {};
        ASSERT_EQ(DecodeRadiance(data, size, &back, &failure), 1) << FailureText(failure).text;
        free(data);
        int wrong = 0;
        for (int i = 0; i < width * 2; ++i) {
            unsigned char rgbe[4];
            FloatToRgbe(image.image.pixels + 3 * i, rgbe);
            for (int c = 0; c < 3; ++c) wrong += back.pixels[3 * i + c] != ldexpf((float)rgbe[c], rgbe[3] - 136);
        }
        EXPECT_EQ(wrong, 0);
        ReleaseFloatImage(&back);
    }
}

TEST(HdrWriters, RgbeKeepsTheFormatsRange)
{
    struct Case {
        float rgb[3];
        unsigned char rgbe[4];
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0, 0}},
        {{-1, 0.5f, NAN}, {0, 128, 0, 128}},  // negative and NaN as 0
        {{1, 1, 1}, {128, 128, 128, 129}},
        {{1e-40f, 0, 0}, {0, 0, 0, 0}},
        {{INFINITY, 1, 0}, {255, 0, 0, 255}},
        {{1e38f, 5e37f, 0}, {150, 75, 0, 255}},  // 1e38 = 0.588 2^127
    };
    for (const Case& c : cases) {
        unsigned char rgbe[4];
        FloatToRgbe(c.rgb, rgbe);
        EXPECT_EQ(memcmp(rgbe, c.rgbe, 4), 0) << c.rgb[0] << ": " << (int)rgbe[0] << " " << (int)rgbe[1] << " "
                                               << (int)rgbe[2] << " " << (int)rgbe[3];
    }
}

#if !defined(_WIN32)
std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

bool Have(const char* program) { return system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0; }

// Other programs read what we write: ImageMagick's HDRI build decodes our
// run-length file to the same values as ours; exrheader names the half and
// float channels and PIZ.
TEST(HdrWriters, OtherToolsReadOurFiles)
{
    if (!Have("convert-im6.q16hdri") || !Have("exrheader"))
        GTEST_SKIP() << "needs ImageMagick's HDRI build and OpenEXR's tools (Debian imagemagick-6.q16hdri, openexr)";
    Picture source = float_picture::ReadPfm(DataPath("hdr/source.pfm"));
    Owned image(source);
    std::string folder = scratch::NewFolder("lumivex-hdr-out");
    Failure failure = {};
    ASSERT_EQ(WriteRadianceFile((folder + "/out.hdr").c_str(), image.image, &failure), 1);
    Output("convert-im6.q16hdri " + folder + "/out.hdr " + folder + "/back.pfm");
    Picture theirs = float_picture::ReadPfm(folder + "/back.pfm");
    Picture ours = float_picture::Load(folder + "/out.hdr");
    // Both decode the same RGBE bytes; ImageMagick keeps 16-bit quanta.
    EXPECT_LE(float_picture::WorstRelativeError(ours, theirs, false), 0.0001);
    for (ExrPrecision precision : {ExrHalf, ExrFloat}) {
        ASSERT_EQ(WriteExrFile((folder + "/out.exr").c_str(), image.image, precision, &failure), 1);
        std::string header = Output("exrheader " + folder + "/out.exr");
        EXPECT_NE(header.find(precision == ExrHalf ? "R, 16-bit floating-point" : "R, 32-bit floating-point"),
                  std::string::npos)
            << header;
        EXPECT_NE(header.find("compression (type compression): piz"), std::string::npos) << header;
        EXPECT_NE(header.find("dataWindow (type box2i): (0 0) - (16 12)"), std::string::npos) << header;
    }
    std::filesystem::remove_all(folder);
}

// The atomic writer's promise holds for both: a write that cannot happen
// leaves the old file as it was.
TEST(HdrWriters, AFailedWriteKeepsTheOldFile)
{
    Owned image(4, 4);
    for (int i = 0; i < 48; ++i) image.image.pixels[i] = 1.0f;
    std::string folder = scratch::NewFolder("lumivex-hdr-fail");
    std::string target = folder + "/old.hdr";
    loader_test::TempFile::WriteAt(target, "old");
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    bool root = geteuid() == 0;
    Failure failure = {};
    int hdr = WriteRadianceFile(target.c_str(), image.image, &failure);
    Failure exrFailure = {};
    int exr = WriteExrFile((folder + "/old.exr").c_str(), image.image, ExrHalf, &exrFailure);
    chmod(folder.c_str(), 0700);
    if (!root) {
        EXPECT_EQ(hdr, 0);
        EXPECT_EQ(failure.code, FailureWrite);
        EXPECT_EQ(exr, 0);
        EXPECT_EQ(exrFailure.code, FailureWrite);
        EXPECT_EQ(Output("cat " + target), "old");
    }
    failure = {};
    EXPECT_EQ(WriteRadianceFile((folder + "/none/x.hdr").c_str(), image.image, &failure), 0);
    EXPECT_EQ(failure.code, FailureWrite);
    std::filesystem::remove_all(folder);
}
#endif

}  // namespace
