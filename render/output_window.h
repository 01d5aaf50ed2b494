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

// The desktop program's window (render/output_window.cpp); lumivex-cli sets
// outputWindow up on a headless surface instead and never calls these.
int RegisterOutputWindowClass(void);
int CreateOutputWindow(HWND owner);
LRESULT CALLBACK OutputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CheckDisplayDepth(UINT bits);
void FitWindowToOutput(void);
void UpdateWindowTitle(void);
void RequestOutputWindowClose(void);
void ReleaseGlContext(void);

// The generation driver (render/generate_output.cpp).
int GenerateOutput(HWND parent);
