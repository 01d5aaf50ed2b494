// The face textures' life and the viewport rules, on a headless context.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "platform/win32_api.h"  // before GL/gl.h
#include <GL/gl.h>

#include "render/capture.h"
#include "render/face_set.h"
#include "render/gl_state.h"
#include "render/headless_output.h"
#include "render/render_state.h"  // the test sets up faces and names as render/ would

namespace {

void GiveFacesPixels(int width, int height)
{
    for (ImageRecord& image : renderState.faceImages) {
        image = ImageRecord{};
        image.width = width, image.height = height, image.stride = width * 4, image.bitsPerPixel = 32;
        image.byteSize = (uint32_t)(width * height * 4);
        image.pixels = static_cast<unsigned char*>(malloc(image.byteSize));
        memset(image.pixels, 200, image.byteSize);
    }
}

TEST(ReleaseFaceSet, WithoutContextFreesPixelsAndKeepsTextureNames)
{
    ASSERT_EQ(generation.glReady, 0);
    GiveFacesPixels(4, 4);
    for (int i = 0; i < 6; ++i) renderState.faceTextures[i] = 10 + i;
    ReleaseFaceSet();
    ReleaseFaceSet();  // the second call finds nothing left to free
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(renderState.faceImages[i].pixels, nullptr);
        EXPECT_EQ(renderState.faceImages[i].width, 4);  // only the buffers go
        EXPECT_EQ(renderState.faceTextures[i], 10u + i);
    }
    memset(renderState.faceTextures, 0, sizeof renderState.faceTextures);
}

class GlState : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRenderSettings(defaultRenderSettings);
        Failure failure = {};
        ASSERT_EQ(OpenHeadlessOutput(64, 48, &failure), 1) << FailureText(failure).text;
    }
    void TearDown() override { CloseHeadlessOutput(); }
};

TEST_F(GlState, UploadsFreshNamesAndReleaseDeletesOnlyBoundOnes)
{
    GiveFacesPixels(8, 4);  // not square, not the output's size: taken as it is
    free(renderState.faceImages[Left].pixels);
    renderState.faceImages[Left].pixels = nullptr;
    EXPECT_EQ(UploadFaceTextures(), 1);
    uint32_t first[6];
    memcpy(first, renderState.faceTextures, sizeof first);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(renderState.faceTextures[i], 0u);
        EXPECT_EQ(glIsTexture(renderState.faceTextures[i]) == GL_TRUE, i != Left) << i;
    }
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, renderState.faceTextures[Top]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 8);
    ReleaseFaceSet();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(renderState.faceImages[i].pixels, nullptr);
        // Left's name was never bound, so it is no texture and stays listed.
        EXPECT_EQ(renderState.faceTextures[i], i == Left ? first[Left] : 0u) << i;
    }
}

TEST_F(GlState, ZeroSizeKeepsTheViewport)
{
    EXPECT_EQ(generation.outputWindow.viewportWidth, 64);
    EXPECT_EQ(generation.outputWindow.viewportHeight, 48);
    ResizeViewport(0, 30);
    ResizeViewport(30, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(generation.outputWindow.viewportWidth, 64);
    EXPECT_EQ(generation.outputWindow.viewportHeight, 48);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);
}

// A face the GL cannot take as a texture (wider than its largest size) is
// still drawn, untextured: opaque white over its part of the disc.
TEST_F(GlState, RefusedFaceIsDrawnWhite)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    GiveFacesPixels(4, 4);
    for (ImageRecord& image : renderState.faceImages)  // the others transparent, so only Front shows
        for (uint32_t i = 3; i < image.byteSize; i += 4) image.pixels[i] = 0;
    free(renderState.faceImages[Front].pixels);
    renderState.faceImages[Front].width = largest + 1;
    renderState.faceImages[Front].height = 1;
    renderState.faceImages[Front].pixels = static_cast<unsigned char*>(calloc((size_t)largest + 1, 4));
    EXPECT_EQ(UploadFaceTextures(), 1);
    HBITMAP bitmap = CaptureFrame();
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
    const unsigned char* centre =
        static_cast<const unsigned char*>(info.bmBits) + 24 * ((64 * 3 + 3) & ~3) + 32 * 3;
    EXPECT_EQ(centre[0] + centre[1] + centre[2], 3 * 255);
    DeleteObject(bitmap);
}

}  // namespace
