// lumivex-cli decode end to end: fixtures written by ImageMagick and Netpbm
// come out of the PAM file as their source pictures, top row first and
// opaque; files that do not load leave no output and exit 1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/unit/loader_test_support.h"

namespace {

using namespace loader_test;

struct Pam {
    int width = -1;
    int height = -1;
    std::vector<uint8_t> rgba;
};

// Reads the one header form the command writes; anything else stays empty.
Pam ReadPam(const std::string& path)
{
    Pam pam;
    std::vector<uint8_t> bytes = loader_test::ReadFixture(path);
    std::string text(bytes.begin(), bytes.end());
    size_t end = text.find("ENDHDR\n");
    int depth = 0, maxValue = 0;
    char tuple[32] = {0};
    if (end == std::string::npos ||
        sscanf(text.c_str(), "P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %31s\n", &pam.width,
               &pam.height, &depth, &maxValue, tuple) != 5 ||
        depth != 4 || maxValue != 255 || std::string(tuple) != "RGB_ALPHA")
        return Pam();
    pam.rgba.assign(bytes.begin() + end + 7, bytes.end());
    return pam;
}

int RunDecode(const std::string& input, const std::string& output)
{
    std::string command = "'" LUMIVEX_CLI "' decode '" + input + "' '" + output + "' 2>/dev/null";
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string OutputPath(const char* name)
{
    return ::testing::TempDir() + "lumivex_cli_" + std::to_string(getpid()) + "_" + name + ".pam";
}

TEST(CliDecode, WritesEachFormatAsItsSourcePicture)
{
    struct Case {
        const char* file;
        const char* source;
    } cases[] = {
        {"tga/netpbm-rle24-bottomup.tga", "tga/source.ppm"},  // bottom-up rows come out top first
        {"tga/im-raw32-topdown.tga", "tga/source.ppm"},       // the file's alpha is not kept
        {"pcx/netpbm-rgb24-offset.pcx", "pcx/source.ppm"},
        {"pcx/im-paletted8.pcx", "pcx/source.ppm"},
        {"bmp/netpbm-info-8bit.bmp", "bmp/source.ppm"},
        {"bmp/im-info-rle8.bmp", "bmp/source.ppm"},
        {"dds/rgba32.dds", "dds/source.ppm"},
        {"psd/rgb-rle.psd", "psd/source.ppm"},
        {"pnm/rgb-plain.ppm", "pnm/source.ppm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string output = OutputPath("fixture");
        ASSERT_EQ(RunDecode(DataPath(c.file), output), 0);
        Pam pam = ReadPam(output);
        unlink(output.c_str());
        Picture source = ReadPpm(DataPath(c.source));
        ASSERT_FALSE(source.rgb.empty());
        ASSERT_EQ(pam.width, source.width);
        ASSERT_EQ(pam.height, source.height);
        ASSERT_EQ(pam.rgba.size(), (size_t)source.width * source.height * 4);
        int mismatches = 0;
        for (size_t k = 0; k < (size_t)source.width * source.height; ++k) {
            const uint8_t* got = &pam.rgba[4 * k];
            const uint8_t* want = &source.rgb[3 * k];
            if ((got[0] != want[0] || got[1] != want[1] || got[2] != want[2] || got[3] != 255) && ++mismatches <= 3)
                ADD_FAILURE() << "pixel " << k << ": got " << int(got[0]) << " " << int(got[1]) << " "
                              << int(got[2]) << " " << int(got[3]);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(CliDecode, FilesThatDoNotLoadLeaveNoOutput)
{
    // A TGA header of 0 x 5 pixels loads with no pixel buffer, as a DDS file
    // that fails after its header would; neither is a picture to write.
    std::vector<uint8_t> emptyTga(18, 0);
    emptyTga[2] = 2;
    emptyTga[14] = 5;
    emptyTga[16] = 24;
    TempFile gif("cli_face.gif"), pcx("cli_face.pcx"), tga("cli_empty.tga");
    struct Case {
        const char* why;
        std::string input;
    } cases[] = {
        {"missing file", DataPath("tga/no-such-file.tga")},
        {"extension no loader takes", gif.Write(Bytes{1, 2, 3})},
        {"damaged file", pcx.Write(Bytes{10, 5, 1})},
        {"image without pixels", tga.Write(emptyTga)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string output = OutputPath("failed");
        unlink(output.c_str());
        EXPECT_EQ(RunDecode(c.input, output), 1);
        struct stat info;
        EXPECT_NE(stat(output.c_str(), &info), 0);
    }
}

}  // namespace
