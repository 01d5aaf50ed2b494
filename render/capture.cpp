// Reads the rendered frame back into a 24-bit bottom-up bitmap.
#include "render/capture.h"

#include "platform/win32_api.h"  // before GL/gl.h, which defines APIENTRY only if it is not yet
#include <GL/gl.h>
#include <stdlib.h>
#include <string.h>

#include "image/blank_dib.h"
#include "render/render_pass.h"
#include "render/stage_timings.h"

#ifndef GL_BGR_EXT
#define GL_BGR_EXT 0x80E0
#endif

// GL_BGR_EXT (GL_EXT_bgra, core from 1.2) lets the GL write the bitmap's own
// byte order; a plain 1.1 GL is read as RGB and swapped in place.
static int ReadsBgr(void)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && version[0] >= '1' && version[0] <= '9' && version[1] == '.') {
        if (version[0] > '1' || (version[2] >= '2' && version[2] <= '9')) return 1;
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && strstr(extensions, "GL_EXT_bgra") != nullptr;
}

// Blue, green, red per pixel in rows of rowSize bytes whose last bytes are
// zero: the layout of the bitmap, written straight into its memory.
static void FinishRows(unsigned char* bits, size_t width, size_t height, size_t rowSize, int swapRedBlue)
{
    for (size_t r = 0; r < height; ++r) {
        unsigned char* row = bits + r * rowSize;
        if (swapRedBlue)
            for (size_t x = 0; x < width; ++x) {
                unsigned char red = row[3 * x];
                row[3 * x] = row[3 * x + 2];
                row[3 * x + 2] = red;
            }
        memset(row + 3 * width, 0, rowSize - 3 * width);
    }
}

// The bitmap the frame is read into, with the memory layout the read relies
// on; none when the platform gives no such bitmap.
static HBITMAP CaptureBitmap(GLsizei width, GLsizei height, size_t rowSize, unsigned char** bits)
{
    HBITMAP bitmap = CreateBlankDib(width, height);
    if (!bitmap) return nullptr;
    BITMAP description = {};
    int described = GetObjectA(bitmap, sizeof description, &description) && description.bmBits &&
                    description.bmWidth == width && description.bmHeight == height &&
                    description.bmBitsPixel == 24 && (size_t)description.bmWidthBytes == rowSize;
    if (!described) {
        DeleteObject(bitmap);
        return nullptr;
    }
    *bits = static_cast<unsigned char*>(description.bmBits);
    return bitmap;
}

// The rows land in the bitmap as the GL packs them: bottom-up, each at a
// multiple of 4 bytes, like the bitmap's.
static void ReadFrame(unsigned char* bits, GLsizei width, GLsizei height, size_t rowSize)
{
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int bgr = ReadsBgr();
    glReadPixels(0, 0, width, height, bgr ? GL_BGR_EXT : GL_RGB, GL_UNSIGNED_BYTE, bits);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    FinishRows(bits, (size_t)width, (size_t)height, rowSize, !bgr);
}

// The frame is read from the back buffer before it is presented, because a
// swap need not leave the back buffer as it was drawn. One pass is enough:
// it clears colour and depth first, so nothing drawn before it shows.
HBITMAP CaptureFrame(void)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return nullptr;
    size_t rowSize = (3 * (size_t)viewport[2] + 3) & ~(size_t)3;
    if (rowSize > SIZE_MAX / (size_t)viewport[3]) return nullptr;
    DrawSphereMap();
    glFlush();
    glFinish();
    MarkStage(StageDrawing);
    unsigned char* bits = nullptr;
    HBITMAP bitmap = CaptureBitmap(viewport[2], viewport[3], rowSize, &bits);
    if (bitmap) ReadFrame(bits, viewport[2], viewport[3], rowSize);
    PresentFrame();
    MarkStage(StageReadBack);
    return bitmap;
}
