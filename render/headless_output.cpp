#include "render/headless_output.h"

#include <stdio.h>
#include <string.h>

#include "platform/headless_gl.h"
#include "render/face_set.h"
#include "render/gl_state.h"
#include "render/output_context.h"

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
    const char* failure = nullptr;
    if (!CreateOutputContext(&failure)) return Fail(message, messageSize, failure);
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
    ReleaseGlContext();
    if (outputWindow.deviceContext) DeleteHeadlessDC(outputWindow.deviceContext);
    outputWindow.deviceContext = nullptr;
}
