// Loading a face set side by side: what a failure reports must not depend on
// which face's decoder finishes first.
#include <gtest/gtest.h>

#include <string>

#include <string.h>

#include "image/float_image.h"
#include "image/float_load.h"
#include "render/face_set.h"
#include "render/float_faces.h"
#include "render/render_state.h"
#include "tests/unit/scratch_folder.h"

namespace {

std::string TgaHeader(int type, int width, int height)
{
    const unsigned char h[18] = {0, 0, (unsigned char)type, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 (unsigned char)(width & 255), (unsigned char)(width >> 8),
                                 (unsigned char)(height & 255), (unsigned char)(height >> 8), 24, 0x20};
    return std::string(reinterpret_cast<const char*>(h), sizeof h);
}

// 2 x 2 raw pixels, each its own colour: loads in no time, and shows a turn.
std::string SmallTga()
{
    return TgaHeader(2, 2, 2) + std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0\xc0", 12);
}

// 4096 x 4096 in run packets, the last of which runs past the last pixel: a
// 64 MiB picture decoded to its end before it fails as damaged.
std::string SlowDamagedTga()
{
    std::string packets("\xbf\x10\x20\x30", 4);  // 64 pixels, then 128 a packet
    for (int i = 0; i < 4096 * 4096 / 128; ++i) packets += std::string("\xff\x10\x20\x30", 4);
    return TgaHeader(10, 4096, 4096) + packets;
}

struct Paths {
    scratch::Folder folder{"lumivex-faces"};
    std::string names[6];
    const char* paths[6];
    // Every face loads but the slow damaged one at slow and the missing one at missing.
    Paths(int slow, int missing)
    {
        for (int face = 0; face < 6; ++face) {
            names[face] = folder.path + "/face" + std::to_string(face) + ".tga";
            if (face != missing) {
                EXPECT_TRUE(scratch::WriteFile(names[face], face == slow ? SlowDamagedTga() : SmallTga()));
            }
            paths[face] = names[face].c_str();
        }
    }
};

// The earlier bad face is the slow one, so on several threads the later,
// missing face fails first on the clock; the report is still the earlier.
TEST(FaceSetLoad, TwoBadFacesReportTheEarlierInFaceOrderOnAnyThreadCount)
{
    struct Case {
        int slow, missing;
        int expectFace;
        FailureCode expectCause;
    } cases[] = {
        {Left, Top, Left, FailureDamaged},
        {Front, Bottom, Front, FailureDamaged},
        {Right, Back, Back, FailureNotFound},
    };
    for (const Case& c : cases)
        for (int threads : {1, 2, 6}) {
            SCOPED_TRACE("slow " + std::to_string(c.slow) + ", missing " + std::to_string(c.missing) + ", threads " +
                         std::to_string(threads));
            Paths set(c.slow, c.missing);
            FaceSetFailure failure;
            ASSERT_EQ(LoadFaceSet(set.paths, threads, &failure), 0);
            EXPECT_EQ(failure.face, c.expectFace);
            EXPECT_EQ(failure.cause.code, c.expectCause);
            // As a load in face order leaves the set: the faces before kept, none from it on.
            for (int face = 0; face < 6; ++face)
                EXPECT_EQ(renderState.faceImages[face].pixels != nullptr, face < c.expectFace) << face;
            ReleaseFaceSet();

            FloatImage faces[6] = {};
            ASSERT_EQ(LoadFloatFaces(set.paths, threads, faces, &failure), 0);
            EXPECT_EQ(failure.face, c.expectFace);
            EXPECT_EQ(failure.cause.code, c.expectCause);
            for (const FloatImage& face : faces) EXPECT_EQ(face.pixels, nullptr);
        }
}

// Float faces come out turned as the faces of a load then PrepareFloatFaces.
TEST(FaceSetLoad, AllGoodFacesLoadTurnedOnEveryThreadCount)
{
    Paths set(-1, -1);
    FloatImage expect[6] = {};
    for (int face = 0; face < 6; ++face) ASSERT_EQ(LoadFloatImageFile(set.paths[face], &expect[face], nullptr), 1);
    PrepareFloatFaces(expect);
    for (int threads : {0, 1, 3, 6, 64}) {
        SCOPED_TRACE(threads);
        FaceSetFailure failure;
        ASSERT_EQ(LoadFaceSet(set.paths, threads, &failure), 1);
        for (const ImageRecord& face : renderState.faceImages) EXPECT_EQ(face.width, 2);
        ReleaseFaceSet();
        FloatImage faces[6] = {};
        ASSERT_EQ(LoadFloatFaces(set.paths, threads, faces, &failure), 1);
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(memcmp(faces[face].pixels, expect[face].pixels, 2 * 2 * 3 * sizeof(float)), 0) << face;
        ReleaseFloatFaces(faces);
    }
    ReleaseFloatFaces(expect);
}

}  // namespace
