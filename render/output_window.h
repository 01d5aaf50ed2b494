// The one output window with its device context and GL context.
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

// The desktop program's window (render/output_window.cpp); lumivex-cli sets
// outputWindow up on a headless surface instead and never calls these.
int RegisterOutputWindowClass(void);
int CreateOutputWindow(HWND owner);
LRESULT CALLBACK OutputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CheckDisplayDepth(UINT bits);
void FitWindowToOutput(void);
void UpdateWindowTitle(void);
void RequestOutputWindowClose(void);

// The generation driver (render/generate_output.cpp).
int GenerateOutput(HWND parent);
