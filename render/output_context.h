// The GL side of the output surface (generation.outputWindow), window or
// off-screen: its pixel format and the context on it.
#pragma once

#include "platform/failure.h"
#include "platform/win32_api.h"

// The one pixel-format request of the output surface, window or off-screen:
// double-buffered RGBA with a depth buffer.
[[nodiscard]] PIXELFORMATDESCRIPTOR OutputPixelFormat(void);
// The platform window and device context the surface is (null for none);
// the context below is made on the device context.
void SetOutputSurface(HWND window, HDC deviceContext);
// Gives the surface's device context that pixel format and makes a new GL
// context current on it; from then on glReady is 1. 0 with the failing step
// (FailureChoosePixelFormat ... FailureMakeCurrent); the context made so far
// is left for ReleaseGlContext.
[[nodiscard]] int CreateOutputContext(Failure* failure);
// Releases the face set (textures included) and the GL context; glReady is
// 0 afterwards.
void ReleaseGlContext(void);
