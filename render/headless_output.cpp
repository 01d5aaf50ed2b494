#include "render/headless_output.h"

#include <stdio.h>
#include <string.h>

#include "platform/headless_gl.h"
#include "render/face_set.h"
#include "render/gl_state.h"
#include "render/output_window.h"

static int Fail(char* message, size_t messageSize, const char* text)
{
    if (message && messageSize) snprintf(message, messageSize, "%s", text);
    CloseHeadlessOutput();
    return 0;
}

int OpenHeadlessOutput(int32_t width, int32_t height, char* message, size_t messageSize)
{
    if (message && messageSize) message[0] = 0;
    if (outputWindow.deviceContext || outputWindow.glContext) CloseHeadlessOutput();
    outputWindow.deviceContext = CreateHeadlessDC(width, height);
    if (!outputWindow.deviceContext) return Fail(message, messageSize, "GetDC Failed.");
    wglMakeCurrent(nullptr, nullptr);
    PIXELFORMATDESCRIPTOR request = OutputPixelFormat();
    int format = ChoosePixelFormat(outputWindow.deviceContext, &request);
    if (!format) return Fail(message, messageSize, "ChoosePixelFormat failed.");
    if (!SetPixelFormat(outputWindow.deviceContext, format, &request))
        return Fail(message, messageSize, "SetPixelFormat failed.");
    outputWindow.glContext = wglCreateContext(outputWindow.deviceContext);
    if (!outputWindow.glContext) return Fail(message, messageSize, "wglCreateContext failed.");
    if (!wglMakeCurrent(outputWindow.deviceContext, outputWindow.glContext))
        return Fail(message, messageSize, "wglMakeCurrent failed.");
    glReady = 1;
    ResizeViewport(width, height);
    if (!Init_GL()) return Fail(message, messageSize, "Init_GL failed.");
    return 1;
}

int ResizeHeadlessOutput(int32_t width, int32_t height)
{
    if (!outputWindow.deviceContext || !ResizeHeadlessDC(outputWindow.deviceContext, width, height)) return 0;
    ResizeViewport(width, height);
    return 1;
}

void CloseHeadlessOutput(void)
{
    ReleaseFaceSet();
    wglMakeCurrent(nullptr, nullptr);
    if (outputWindow.glContext) wglDeleteContext(outputWindow.glContext);
    outputWindow.glContext = nullptr;
    glReady = 0;
    if (outputWindow.deviceContext) DeleteHeadlessDC(outputWindow.deviceContext);
    outputWindow.deviceContext = nullptr;
}
