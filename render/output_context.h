// The output surface, window or off-screen, with its device context and GL
// context: what the render pass draws into.
#pragma once

#include <stdint.h>

#include "platform/win32_api.h"

struct OutputWindow {
    HWND windowHandle;
    HDC deviceContext;
    HGLRC glContext;
    int32_t viewportWidth;
    int32_t viewportHeight;
};
// The one output surface: the desktop program's window or lumivex-cli's
// off-screen drawable; null handles while there is none.
extern OutputWindow outputWindow;

// The one pixel-format request of the output surface, window or off-screen:
// double-buffered RGBA with a depth buffer.
PIXELFORMATDESCRIPTOR OutputPixelFormat(void);
// Gives outputWindow.deviceContext that pixel format and makes a new GL
// context current on it; 0 with the failing step's message in failure (the
// context made so far is left for ReleaseGlContext).
int CreateOutputContext(const char** failure);
// Releases the face set (textures included) and the GL context.
void ReleaseGlContext(void);
