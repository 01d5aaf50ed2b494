// The output surface set up off-screen instead of in a window: the same
// pixel-format request, GL context and fixed GL state, so RenderToFile gives
// the same frame without a display (lumivex-cli, tests).
#pragma once

#include <stdint.h>

#include "platform/failure.h"

// 1 when generation.outputWindow holds a current context on a width x height
// surface and glReady is 1; 0 with the failing step otherwise (FailureGetDc
// for the surface, then CreateOutputContext's; the face set is then
// released, as a failed output window releases it). The faces may be loaded
// before or after.
[[nodiscard]] int OpenHeadlessOutput(int32_t width, int32_t height, Failure* failure);
// Gives the surface a new size and the viewport with it; 1 or 0.
[[nodiscard]] int ResizeHeadlessOutput(int32_t width, int32_t height);
// Releases the face set (textures included), the context and the surface.
void CloseHeadlessOutput(void);
