// The GL side of the output surface, window or off-screen: its pixel format
// and the context on it, set up and given up the same way for both.
#include <string.h>

#include "render/face_set.h"
#include "render/gl_state.h"
#include "render/output_context.h"

OutputWindow outputWindow = {};

PIXELFORMATDESCRIPTOR OutputPixelFormat(void)
{
    PIXELFORMATDESCRIPTOR request;
    memset(&request, 0, sizeof request);
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 16;
    request.cDepthBits = 16;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}

static int StepFailed(const char** failure, const char* text)
{
    *failure = text;
    return 0;
}

int CreateOutputContext(const char** failure)
{
    HDC dc = outputWindow.deviceContext;
    wglMakeCurrent(nullptr, nullptr);
    PIXELFORMATDESCRIPTOR request = OutputPixelFormat();
    int format = ChoosePixelFormat(dc, &request);
    if (format == 0) return StepFailed(failure, "ChoosePixelFormat failed.");
    if (!SetPixelFormat(dc, format, &request)) return StepFailed(failure, "SetPixelFormat failed.");
    outputWindow.glContext = wglCreateContext(dc);
    if (outputWindow.glContext == nullptr) return StepFailed(failure, "wglCreateContext failed.");
    if (!wglMakeCurrent(dc, outputWindow.glContext)) return StepFailed(failure, "wglMakeCurrent failed.");
    return 1;
}

void ReleaseGlContext(void)
{
    ReleaseFaceSet();
    wglMakeCurrent(nullptr, nullptr);
    if (outputWindow.glContext != nullptr) wglDeleteContext(outputWindow.glContext);
    outputWindow.glContext = nullptr;
    glReady = 0;
}
