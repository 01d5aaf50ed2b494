// Cutting one picture or one DDS cube map into six faces, checked against a
// direction-coded cube: every face must come out as Lumivex takes it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "image/cube_layout.h"
#include "image/dds_cube_map.h"
#include "image/float_budget.h"
#include "image/float_cube_layout.h"
#include "image/load_image_file.h"
#include "tests/unit/direction_cube.h"
#include "tests/unit/loader_test_support.h"

namespace {

using direction_cube::Bytes;
using direction_cube::Picture;
using loader_test::TempFile;

const int kSide = 12;

// Each layout as its documentation draws it: the cell of every face
// (CubeFace order) and whether it is stored turned by 180 degrees.
struct Drawn {
    CubeLayout layout;
    int columns, rows;
    int cells[6][3];  // column, row, turned
};

const Drawn kDrawn[] = {
    {HorizontalCross, 4, 3, {{3, 1, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 2, 0}, {1, 0, 0}}},
    {VerticalCross, 3, 4, {{1, 3, 1}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 2, 0}, {1, 0, 0}}},
};

Picture DrawCross(const Drawn& d, int n)
{
    Picture picture{d.columns * n, d.rows * n, Bytes((size_t)d.columns * n * d.rows * n * 4, 0)};
    for (int face = 0; face < 6; ++face) {
        Picture f = direction_cube::LumivexFace(face, n);
        direction_cube::Paste(&picture, d.cells[face][2] ? direction_cube::Turned180(f) : f, d.cells[face][0],
                              d.cells[face][1]);
    }
    return picture;
}

// A strip holds the Direct3D faces in their stored order, unturned.
Picture DrawStrip(bool vertical, int n)
{
    Picture picture{vertical ? n : 6 * n, vertical ? 6 * n : n, Bytes((size_t)6 * n * n * 4, 0)};
    for (int stored = 0; stored < 6; ++stored)
        direction_cube::Paste(&picture, direction_cube::Direct3dFace(stored, n), vertical ? 0 : stored,
                              vertical ? stored : 0);
    return picture;
}

ImageRecord Record(Picture& picture)
{
    ImageRecord record = {};
    record.pixels = picture.rgba.data();
    record.width = picture.width;
    record.height = picture.height;
    record.bitsPerPixel = 32;
    record.byteSize = (uint32_t)picture.rgba.size();
    record.stride = picture.width * 4;
    return record;
}

// The largest colour step between neighbouring texels inside the face cells
// (empty cells, all zero, are skipped): a cross drawn with a wrong edge
// shows a step of a hundred levels or more where two faces meet.
int LargestStep(const Picture& p)
{
    int worst = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* a = p.At(x, y);
            if (a[3] == 0) continue;
            for (const int* step : {(const int[]){1, 0}, (const int[]){0, 1}}) {
                int nx = x + step[0], ny = y + step[1];
                if (nx >= p.width || ny >= p.height || p.At(nx, ny)[3] == 0) continue;
                for (int c = 0; c < 3; ++c) worst = std::max(worst, abs(a[c] - p.At(nx, ny)[c]));
            }
        }
    return worst;
}

void ExpectLumivexFaces(ImageRecord faces[6], int n)
{
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(testing::Message() << "CubeFace " << face);
        loader_test::ExpectLoadedRecord(faces[face], n, n);
        EXPECT_TRUE(direction_cube::FromRecord(faces[face]).rgba == direction_cube::LumivexFace(face, n).rgba);
    }
}

Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

void ReleaseFaces(ImageRecord faces[6])
{
    for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
}

// Small faces, and faces large enough to be cut in many bands, some of them
// on several threads.
TEST(CubeLayout, EveryLayoutCutsIntoTheFacesAsLumivexTakesThem)
{
    for (int side : {kSide, 520}) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        Picture pictures[] = {DrawCross(kDrawn[0], side), DrawCross(kDrawn[1], side), DrawStrip(false, side),
                              DrawStrip(true, side)};
        const CubeLayout layouts[] = {HorizontalCross, VerticalCross, HorizontalStrip, VerticalStrip};
        // The crosses as drawn here are continuous across every inner edge, so
        // the drawings themselves are true crosses, not a copy of the code's table.
        if (side == kSide) {
            EXPECT_LE(LargestStep(pictures[0]), 24);
            EXPECT_LE(LargestStep(pictures[1]), 24);
        }
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(CubeLayoutName(layouts[i]));
            EXPECT_EQ(CubeLayoutOfSize(pictures[i].width, pictures[i].height), layouts[i]);
            EXPECT_EQ(CubeLayoutNamed(CubeLayoutName(layouts[i])), layouts[i]);
            ImageRecord faces[6] = {};
            ASSERT_EQ(SplitCubeLayout(Record(pictures[i]), layouts[i], faces, nullptr), 1);
            ExpectLumivexFaces(faces, side);
            ReleaseFaces(faces);
            // Cut while the picture is given back, the faces are the same and
            // the picture is gone.
            ImageRecord owned = Record(pictures[i]);
            owned.pixels = static_cast<unsigned char*>(malloc(owned.byteSize));
            ASSERT_NE(owned.pixels, nullptr);
            memcpy(owned.pixels, pictures[i].rgba.data(), owned.byteSize);
            ASSERT_EQ(CutCubeLayout(&owned, layouts[i], faces, nullptr), 1);
            EXPECT_EQ(owned.pixels, nullptr);
            ExpectLumivexFaces(faces, side);
            // The same picture in floats is cut into the same faces, within a
            // budget of the picture and one face (what a generation counts for
            // it), and the budget holds the six faces alone once the picture
            // is given back.
            FloatImage picture = {}, floatFaces[6] = {};
            uint64_t heldBefore = FloatBytesHeld();
            SetFloatBudgetBytes(heldBefore + FloatImageBytes(pictures[i].width, pictures[i].height) +
                                FloatImageBytes(side, side));
            ASSERT_EQ(AllocateFloatImage(&picture, pictures[i].width, pictures[i].height, nullptr), 1);
            for (size_t p = 0; p < (size_t)pictures[i].width * pictures[i].height; ++p)
                for (int c = 0; c < 3; ++c) picture.pixels[3 * p + c] = (float)pictures[i].rgba[4 * p + c];
            EXPECT_EQ(CutFloatCubeLayout(&picture, layouts[i], floatFaces, nullptr), 1);
            SetFloatBudgetBytes(0);
            EXPECT_EQ(picture.pixels, nullptr);
            EXPECT_EQ(FloatBytesHeld() - heldBefore, floatFaces[0].pixels ? 6 * FloatImageBytes(side, side) : 0);
            for (int face = 0; face < 6; ++face) {
                int differing = floatFaces[face].pixels ? 0 : 1;
                for (size_t p = 0; floatFaces[face].pixels && p < (size_t)side * side; ++p)
                    for (int c = 0; c < 3; ++c)
                        differing += floatFaces[face].pixels[3 * p + c] != (float)faces[face].pixels[4 * p + c];
                EXPECT_EQ(differing, 0) << "face " << face;
                ReleaseFloatImage(&floatFaces[face]);
            }
            EXPECT_EQ(FloatBytesHeld(), heldBefore);
            ReleaseFaces(faces);
        }
    }
}

TEST(CubeLayout, SizesOutsideTheFourShapesAreRefused)
{
    struct Case {
        int width, height;
        CubeLayout layout;  // by the ratio
    } cases[] = {
        {48, 36, HorizontalCross}, {36, 48, VerticalCross}, {72, 12, HorizontalStrip}, {12, 72, VerticalStrip},
        {4, 3, HorizontalCross},   {50, 36, CubeLayoutNone}, {47, 36, CubeLayoutNone}, {36, 36, CubeLayoutNone},
        {2, 1, CubeLayoutNone},    {73, 12, CubeLayoutNone}, {0, 0, CubeLayoutNone},   {-8, -6, CubeLayoutNone},
        {10, 7, CubeLayoutNone},   {6, 1, HorizontalStrip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(CubeLayoutOfSize(c.width, c.height), c.layout);
        for (CubeLayout named : {HorizontalCross, VerticalCross, HorizontalStrip, VerticalStrip})
            EXPECT_EQ(CubeLayoutFits(named, c.width, c.height), named == c.layout);
    }
    EXPECT_EQ(CubeLayoutNamed("cross"), CubeLayoutNone);
    EXPECT_EQ(CubeLayoutNamed(nullptr), CubeLayoutNone);
    // A picture cut as a layout it is not, or as none: nothing is left in
    // the faces, and the cause carries the size and the layout asked for.
    Picture strip = DrawStrip(false, 4);
    ImageRecord faces[6] = {};
    Failure notThat = {};
    EXPECT_EQ(SplitCubeLayout(Record(strip), HorizontalCross, faces, &notThat), 0);
    for (const ImageRecord& face : faces) EXPECT_EQ(face.pixels, nullptr);
    EXPECT_STREQ(FailureText(notThat).text, "is 24 x 4, which is not a hcross layout of square faces");
    Failure none = {};
    EXPECT_EQ(SplitCubeLayout(Record(strip), CubeLayoutNone, faces, &none), 0);
    EXPECT_EQ(none.code, FailureNoCubeLayout);
    EXPECT_EQ(none.width, 24);
    EXPECT_EQ(none.height, 4);
}

// The Direct3D faces of a DDS cube map, each followed by its mip levels,
// come out as Lumivex's faces, and as the same bytes as six DDS files
// holding one face each.
TEST(DdsCubeMap, TheTopLevelOfEachFaceInLumivexsOrderAndOrientation)
{
    // DXT1 faces smaller than a block and of a side not a multiple of 4 too.
    struct Case {
        bool dxt1;
        int side;
    };
    for (Case c : {Case{false, kSide}, Case{true, kSide}, Case{true, 3}, Case{true, 2}, Case{true, 1}})
        for (uint32_t mips : {1u, 4u}) {
            const bool dxt1 = c.dxt1;
            const int side = c.side;
            SCOPED_TRACE(testing::Message() << (dxt1 ? "DXT1" : "32-bit") << " " << side << ", " << mips << " levels");
            TempFile cube("cube.dds");
            ImageRecord faces[6] = {};
            Failure failure = {};
            ASSERT_EQ(LoadDdsCubeMap(cube.Write(direction_cube::CubeMapDds(side, dxt1, mips)), faces, &failure), 1)
                << FailureText(failure).text;
            const int stored[6] = {5, 4, 1, 0, 3, 2};  // the stored face of each CubeFace
            for (int face = 0; face < 6; ++face) {
                TempFile single("face.dds");
                ImageRecord one = {};
                ASSERT_EQ(LoadImageFile(single.Write(direction_cube::PlainDds(
                                            direction_cube::Direct3dFace(stored[face], side), dxt1)),
                                        &one, nullptr),
                          1);
                EXPECT_TRUE(direction_cube::FromRecord(faces[face]).rgba == direction_cube::FromRecord(one).rgba)
                    << "CubeFace " << face;
                ReleaseImage(&one);
            }
            if (!dxt1) ExpectLumivexFaces(faces, side);
            ReleaseFaces(faces);
        }
}

// The fixture's faces are the 16 x 16 source picture with their channels in
// six orders; as a plain face the file gives its first stored face (+X).
TEST(DdsCubeMap, TheFixtureGivesSixFacesAndAsAFaceItsFirst)
{
    std::string fixture = loader_test::DataPath("dds/cube-rgb24.dds");
    loader_test::Picture source = loader_test::ReadPpm(loader_test::DataPath("dds/source.ppm"));
    ASSERT_EQ(source.width, 16);
    ImageRecord faces[6] = {};
    Failure failure = {};
    ASSERT_EQ(LoadDdsCubeMap(fixture.c_str(), faces, &failure), 1) << FailureText(failure).text;
    // Stored order +X, -X, +Y, -Y, +Z, -Z; each face's R, G, B taken from
    // these channels of the source.
    const int channels[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    const CubeFace stored[6] = {Right, Left, Top, Bottom, Front, Back};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(testing::Message() << "stored face " << k);
        const ImageRecord& face = faces[stored[k]];
        loader_test::ExpectLoadedRecord(face, 16, 16);
        int wrong = 0;
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) wrong += face.pixels[4 * i + c] != source.rgb[3 * i + channels[k][c]];
        EXPECT_EQ(wrong, 0);
    }
    ImageRecord first = {};
    ASSERT_EQ(LoadImageFile(fixture.c_str(), &first, nullptr), 1);
    EXPECT_TRUE(loader_test::PixelBytes(first) == loader_test::PixelBytes(faces[Right]));
    ReleaseImage(&first);
    ReleaseFaces(faces);
}

TEST(DdsCubeMap, RefusesWhatIsNoCompleteCubeMapWithItsReason)
{
    Bytes whole = direction_cube::CubeMapDds(kSide, false, 2);
    struct Case {
        const char* why;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"a plain texture", direction_cube::CubeMapDds(kSide, false, 1, 0), "not a DDS cube map"},
        {"five faces", direction_cube::CubeMapDds(kSide, false, 1, 0xFE00 & ~0x8000), "the cube map lacks faces"},
        {"only the cube-map flag", direction_cube::CubeMapDds(kSide, false, 1, 0x200), "the cube map lacks faces"},
        {"the last face cut short", Cut(whole, whole.size() - kSide * kSide * 4 - 1),
         "damaged or truncated"},
        {"a header only", Cut(whole, 128), "damaged or truncated"},
        {"not a DDS file", Bytes{'D', 'D', 'S', '!'}, "not a DDS cube map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFile cube("cube.dds");
        ImageRecord faces[6] = {};
        Failure failure = {};
        EXPECT_EQ(LoadDdsCubeMap(cube.Write(c.file), faces, &failure), 0);
        std::string reason = FailureText(failure).text;
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        for (const ImageRecord& face : faces) EXPECT_EQ(face.pixels, nullptr);
    }
    ImageRecord faces[6] = {};
    Failure failure = {};
    EXPECT_EQ(LoadDdsCubeMap("/nonexistent/cube.dds", faces, &failure), 0);
    EXPECT_STREQ(FailureText(failure).text, "no such file");
}

}  // namespace
