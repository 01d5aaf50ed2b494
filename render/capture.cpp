// Reads the rendered frame back into a 24-bit bottom-up bitmap.
#include "render/capture.h"

#include "platform/win32_api.h"  // before GL/gl.h, which defines APIENTRY only if it is not yet
#include <GL/gl.h>
#include <stdlib.h>
#include <string.h>

#include "render/render_pass.h"

// Blue, green, red per pixel; rows keep the GL's bottom-up order, which is
// also the bitmap's, and each row is padded with zeros to a multiple of 4.
static void ConvertRows(const unsigned char* rgb, unsigned char* bgr, size_t width, size_t height,
                        size_t rowSize)
{
    memset(bgr, 0, rowSize * height);
    for (size_t r = 0; r < height; ++r) {
        const unsigned char* source = rgb + r * 3 * width;
        unsigned char* target = bgr + r * rowSize;
        for (size_t x = 0; x < width; ++x) {
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
}

// Two frames are drawn, as the preview would show them; the second is read
// from the back buffer before it is presented, because a swap need not leave
// the back buffer as it was drawn.
static void DrawAndRead(unsigned char* rgb, GLsizei width, GLsizei height)
{
    RenderPass();
    DrawSphereMap();
    glFlush();
    glFinish();
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    PresentFrame();
}

HBITMAP CaptureFrame(void)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return nullptr;
    size_t width = (size_t)viewport[2];
    size_t height = (size_t)viewport[3];
    size_t rowSize = (3 * width + 3) & ~(size_t)3;
    if (width > SIZE_MAX / 3 / height || rowSize > SIZE_MAX / height) return nullptr;
    unsigned char* rgb = static_cast<unsigned char*>(malloc(3 * width * height));
    if (!rgb) return nullptr;
    DrawAndRead(rgb, viewport[2], viewport[3]);
    HBITMAP bitmap = CreateBlankDib(viewport[2], viewport[3]);
    unsigned char* staging = bitmap ? static_cast<unsigned char*>(malloc(rowSize * height)) : nullptr;
    BITMAP description = {};
    int described = bitmap && GetObjectA(bitmap, sizeof description, &description) && description.bmBits &&
                    description.bmWidth == viewport[2] && description.bmHeight == viewport[3] &&
                    description.bmBitsPixel == 24;
    if (!staging || !described) {
        free(staging);
        free(rgb);
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    ConvertRows(rgb, staging, width, height, rowSize);
    memcpy(description.bmBits, staging, rowSize * height);
    free(staging);
    free(rgb);
    return bitmap;
}
