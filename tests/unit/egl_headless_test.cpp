/*
 * Drives an off-screen DC through the WGL calls a window would get: pixel format, context,
 * drawing, swap, resize and teardown. Tests that draw hold a HeadlessGl, whose Open runs the
 * set-up chain in order and whose destructor undoes as much of it as was done. OPEN_OR_SKIP leaves
 * the test body when Open gives a reason, so the lines after it can count on a current context.
 * Pixels are read back through ExpectPixel, which works on whatever context and read buffer are
 * current.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <GL/gl.h>

#include "platform/headless_gl.h"
#include "render/output_context.h"
#include "tests/unit/wine_deviations.h"

namespace {

// A headless DC with a context current on it, as the renderer would set it up.
struct HeadlessGl {
    // Both stay null until their step of Open succeeds, which tells the destructor what there is
    // to undo after a failure part way.
    HDC dc = nullptr;
    HGLRC context = nullptr;

    // Empty when GL came up; otherwise why not.
    std::string Open(int width, int height)
    {
        dc = CreateHeadlessDC(width, height);
        if (!dc) return "CreateHeadlessDC failed: no usable EGL (Mesa surfaceless) here; see stderr";
        PIXELFORMATDESCRIPTOR request = OutputPixelFormat();  // the output surface's own request
        int format = ChoosePixelFormat(dc, &request);
        if (format <= 0) return "ChoosePixelFormat found no format";
        // The format has to be on the DC before wglCreateContext, which refuses a DC without one
        // (see ContextNeedsAPixelFormatFirst).
        if (!SetPixelFormat(dc, format, &request)) return "SetPixelFormat failed";
        context = wglCreateContext(dc);
        if (!context) return "wglCreateContext failed";
        if (!wglMakeCurrent(dc, context)) return "wglMakeCurrent failed";
        return "";
    }
    ~HeadlessGl()
    {
        // Released first, so that neither the context nor the DC is destroyed while current. The
        // result is ignored because nothing may be current, as when Open failed early.
        wglMakeCurrent(nullptr, nullptr);
        if (context) wglDeleteContext(context);
        if (dc) DeleteHeadlessDC(dc);
    }
};

// Machines meant to render set LUMIVEX_REQUIRE_GL, so a broken driver fails
// there instead of hiding behind a skip.
#define OPEN_OR_SKIP(gl, w, h)                                              \
    do {                                                                    \
        std::string why = (gl).Open(w, h);                                  \
        if (!why.empty()) {                                                 \
            if (getenv("LUMIVEX_REQUIRE_GL")) FAIL() << why;                \
            GTEST_SKIP() << "headless GL unavailable: " << why;             \
        }                                                                   \
    } while (0)

void ExpectPixel(int x, int y, int r, int g, int b)
{
    // Zeroed, so a read that GL refuses shows as black and not as stack contents.
    unsigned char pixel[3] = {};
    // The default pack alignment of 4 rounds a three-byte row up to four; 1 makes the row the size
    // of the array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], r, 1) << "at " << x << "," << y;
    EXPECT_NEAR(pixel[1], g, 1) << "at " << x << "," << y;
    EXPECT_NEAR(pixel[2], b, 1) << "at " << x << "," << y;
}

TEST(HeadlessGl, ClearsDrawsInImmediateModeAndKeepsTheFrameAfterSwap)
{
    HeadlessGl gl;
    OPEN_OR_SKIP(gl, 640, 480);
    GLint viewport[4] = {};
    // GL sizes the viewport to the drawable when a context is first made current, so this reads
    // back the size given to Open.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    GLint redBits = 0;
    glGetIntegerv(GL_RED_BITS, &redBits);
    EXPECT_EQ(redBits, 8) << "8 bits a channel, whatever the 16-bit request";

    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A red quad over the left half, drawn the fixed-function way.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin at the bottom left, so x from 0 to 320 covers the left
    // half. The modelview matrix is still the identity of a new context.
    glOrtho(0, 640, 0, 480, -1, 1);
    glColor3ub(255, 0, 0);
    glBegin(GL_QUADS);
    glVertex2i(0, 0), glVertex2i(320, 0), glVertex2i(320, 480), glVertex2i(0, 480);
    glEnd();
    EXPECT_TRUE(SwapBuffers(gl.dc));
    // A swap may in general leave the back buffer undefined; reading GL_BACK here checks that the
    // headless swap keeps the frame.
    glReadBuffer(GL_BACK);
    ExpectPixel(10, 10, 255, 0, 0);
    // 0.25, 0.5 and 0.75 of 255 are 63.75, 127.5 and 191.25; the tolerance of 1 accepts rounding
    // either way.
    ExpectPixel(639, 479, 64, 128, 191);
    // GL keeps an error flag until it is read, so this one check covers the calls above it.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(HeadlessGl, RendersAtTheLargestOutputSize)
{
    HeadlessGl gl;
    OPEN_OR_SKIP(gl, 4096, 4096);
    GLint dims[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    EXPECT_GE(dims[0], 4096);
    EXPECT_GE(dims[1], 4096);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    ExpectPixel(0, 0, 0, 255, 0);
    // The far corner proves the surface really has 4096 columns and rows, since pixels outside it
    // would read back undefined.
    ExpectPixel(4095, 4095, 0, 255, 0);
}

TEST(HeadlessGl, ResizeKeepsTheContextCurrentAndItsState)
{
    HeadlessGl gl;
    OPEN_OR_SKIP(gl, 640, 480);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    ASSERT_NE(texture, 0u);
    // glGenTextures only reserves a name; the texture exists, and glIsTexture says so, from its
    // first bind on.
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_EQ(ResizeHeadlessDC(gl.dc, 1000, 700), 1);
    EXPECT_TRUE(glIsTexture(texture)) << "same context after the resize";
    glViewport(0, 0, 1000, 700);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // This pixel lies outside the old 640 x 480 surface, so it can be right only if the surface
    // grew.
    ExpectPixel(999, 699, 255, 0, 255);
    EXPECT_TRUE(SwapBuffers(gl.dc));
    // A zero width and a null DC are refused with 0, and the pixel read again below shows the
    // surface came through unharmed.
    EXPECT_EQ(ResizeHeadlessDC(gl.dc, 0, 700), 0);
    EXPECT_EQ(ResizeHeadlessDC(nullptr, 10, 10), 0);
    ExpectPixel(999, 699, 255, 0, 255);
    glDeleteTextures(1, &texture);
}

TEST(HeadlessGl, ContextsFollowWglRules)
{
    HeadlessGl gl;
    OPEN_OR_SKIP(gl, 64, 64);
    PIXELFORMATDESCRIPTOR request = OutputPixelFormat();
    int format = ChoosePixelFormat(gl.dc, &request);
    EXPECT_TRUE(SetPixelFormat(gl.dc, format, &request)) << "the same format again";
    EXPECT_FALSE(SetPixelFormat(gl.dc, format + 1000, &request)) << "a format is set once";

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // glGetString gives null when no context is current, which makes it the probe for that
    // throughout this test.
    EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "nothing current";
    EXPECT_TRUE(wglMakeCurrent(gl.dc, gl.context));
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    // A second context on the same DC, current in place of the first.
    HGLRC context = wglCreateContext(gl.dc);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(wglMakeCurrent(gl.dc, context));
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    // Deleting the current context leaves none current.
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);

    // A memory DC has no GL.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ChoosePixelFormat(memory, &request), 0);
    EXPECT_FALSE(SetPixelFormat(memory, format, &request));
    EXPECT_EQ(wglCreateContext(memory), nullptr);
    EXPECT_FALSE(SwapBuffers(memory));
    // Deleting the second context left nothing current, so the first is put back to give the
    // failing switch something to release.
    EXPECT_TRUE(wglMakeCurrent(gl.dc, gl.context));
    EXPECT_FALSE(wglMakeCurrent(memory, gl.context)) << "no GL on a memory DC";
    wine_deviations::Check("wgl/failed-switch-releases", [] {
        EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "a failed switch leaves nothing current";
    });
    wglMakeCurrent(nullptr, nullptr);
    // A DC handle passed off as a context must be refused, both for switching and for deleting.
    EXPECT_FALSE(wglMakeCurrent(memory, reinterpret_cast<HGLRC>(memory)));
    EXPECT_FALSE(wglDeleteContext(reinterpret_cast<HGLRC>(memory)));
    DeleteDC(memory);
    EXPECT_EQ(CreateHeadlessDC(0, 10), nullptr);
}

TEST(HeadlessGl, DeletingTheDcUnderTheCurrentContextReleasesIt)
{
    HeadlessGl gl;
    OPEN_OR_SKIP(gl, 32, 32);
    DeleteHeadlessDC(gl.dc);
    // Cleared so the destructor does not delete the DC a second time; the context is still its to
    // delete.
    gl.dc = nullptr;
    EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "no context left current on a dead surface";
#if defined(_WIN32)
    // Windows refuses to release when nothing is current (ERROR_INVALID_HANDLE).
    EXPECT_FALSE(wglMakeCurrent(nullptr, nullptr));
#else
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
#endif
    EXPECT_EQ(ResizeHeadlessDC(nullptr, 8, 8), 0);
}

TEST(HeadlessGl, ContextNeedsAPixelFormatFirst)
{
    // Made by hand because Open would set a pixel format before creating the context.
    HDC dc = CreateHeadlessDC(16, 16);
    if (!dc) GTEST_SKIP() << "headless GL unavailable";
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    DeleteHeadlessDC(dc);
}

}  // namespace
