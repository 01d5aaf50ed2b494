// The fixed GL state of the output window's context, its viewport, and the
// six face textures.
#include "render/gl_state.h"

#include "platform/win32_api.h"  // before GL/gl.h, which defines APIENTRY only if it is not yet
#include <GL/gl.h>
#include <stdlib.h>

#include "render/render_state.h"

int Init_GL(void)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearDepth(1.0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Lighting stays off; the black ambient only makes that explicit.
    glDisable(GL_LIGHTING);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    // The disc's vertices carry w = cos t; the texture lookup needs the
    // perspective-correct interpolation that this asks for.
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    const GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, clear);
    return 1;
}

void ResizeViewport(int32_t width, int32_t height)
{
    // A minimised window reports 0 x 0; keep the last usable viewport.
    if (width == 0 || height == 0) return;
    OutputWindow& output = renderState.outputWindow;
    if (!output.glContext || !output.deviceContext) return;
    if (!wglMakeCurrent(output.deviceContext, output.glContext)) return;
    output.viewportWidth = width;
    output.viewportHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -2.0, 2.0, 0.0, 5.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int UploadFaceTextures(void)
{
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glGenTextures(6, renderState.faceTextures);
    for (int face = 0; face < 6; ++face) {
        const ImageRecord& image = renderState.faceImages[face];
        if (!image.pixels) continue;  // keeps its name, never bound, no image
        glBindTexture(GL_TEXTURE_2D, renderState.faceTextures[face]);
        // Sizes are not tested: a size the GL refuses leaves the texture
        // without an image, and the face is then drawn untextured.
        glTexImage2D(GL_TEXTURE_2D, 0, 4, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
    return 1;
}
