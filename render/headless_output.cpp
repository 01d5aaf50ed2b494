/*
 * Opens, resizes and closes an off-screen output surface held in renderState. Opening takes the
 * surface, the GL context, the viewport and the fixed state in that order, and a step that fails
 * closes everything again.
 */
#include "render/headless_output.h"

#include "platform/headless_gl.h"
#include "render/gl_state.h"
#include "render/output_context.h"
#include "render/render_state.h"

// Whatever was set up goes again, as a failed output window's does; the
// cause is recorded already.
static int OpeningFailed(void)
{
    CloseHeadlessOutput();
    return 0;
}

static int StepFailed(Failure* failure, FailureCode code)
{
    Fail(failure, code);
    return OpeningFailed();
}

int OpenHeadlessOutput(int32_t width, int32_t height, Failure* failure)
{
    // A reference, so the test after SetOutputSurface sees the new device context.
    const OutputWindow& output = renderState.outputWindow;
    if (output.deviceContext || output.glContext) CloseHeadlessOutput();
    SetOutputSurface(nullptr, CreateHeadlessDC(width, height));
    if (!output.deviceContext) return StepFailed(failure, FailureGetDc);
    if (!CreateOutputContext(failure)) return OpeningFailed();
    // ResizeViewport returns early without both contexts, so it has to follow CreateOutputContext.
    ResizeViewport(width, height);
    if (!Init_GL()) return StepFailed(failure, FailureInitGl);
    return 1;
}

int ResizeHeadlessOutput(int32_t width, int32_t height)
{
    HDC dc = renderState.outputWindow.deviceContext;
    if (!dc || !ResizeHeadlessDC(dc, width, height)) return 0;
    ResizeViewport(width, height);
    return 1;
}

void CloseHeadlessOutput(void)
{
    // The GL context goes before its device context; the stored handles are cleared last, as
    // DeleteHeadlessDC still needs one.
    ReleaseGlContext();
    if (renderState.outputWindow.deviceContext) DeleteHeadlessDC(renderState.outputWindow.deviceContext);
    SetOutputSurface(nullptr, nullptr);
}
