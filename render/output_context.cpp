// The GL side of the output surface, window or off-screen: its pixel format
// and the context on it, set up and given up the same way for both.
#include "render/output_context.h"

#include <string.h>

#include "render/face_set.h"
#include "render/render_state.h"

// The memset leaves every field not named here at zero, so no alpha, stencil or accumulation bits
// are asked for. ChoosePixelFormat treats the sizes as wishes and returns the nearest format it
// finds.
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

void SetOutputSurface(HWND window, HDC deviceContext)
{
    renderState.outputWindow.windowHandle = window;
    renderState.outputWindow.deviceContext = deviceContext;
}

int CreateOutputContext(Failure* failure)
{
    OutputWindow& output = renderState.outputWindow;
    HDC dc = output.deviceContext;
    // Unbinds whatever context this thread still has current before the new one is made.
    wglMakeCurrent(nullptr, nullptr);
    PIXELFORMATDESCRIPTOR request = OutputPixelFormat();
    int format = ChoosePixelFormat(dc, &request);
    if (format == 0) return Fail(failure, FailureChoosePixelFormat);
    if (!SetPixelFormat(dc, format, &request)) return Fail(failure, FailureSetPixelFormat);
    // This overwrites the handle without deleting an old one, so a context from an earlier call
    // has to go through ReleaseGlContext first.
    output.glContext = wglCreateContext(dc);
    if (output.glContext == nullptr) return Fail(failure, FailureCreateContext);
    if (!wglMakeCurrent(dc, output.glContext)) return Fail(failure, FailureMakeCurrent);
    renderState.glReady = 1;
    return 1;
}

void ReleaseGlContext(void)
{
    // Goes first because deleting textures needs their context still current.
    ReleaseFaceSet();
    wglMakeCurrent(nullptr, nullptr);
    // The null test covers a CreateOutputContext that failed before it had a context.
    if (renderState.outputWindow.glContext != nullptr) wglDeleteContext(renderState.outputWindow.glContext);
    renderState.outputWindow.glContext = nullptr;
    renderState.glReady = 0;
}
