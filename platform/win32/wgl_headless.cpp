// The GL back-end of headless DCs on Windows: the device context of a window
// that is never shown. Its DC is a real one, so the system's own
// ChoosePixelFormat, SetPixelFormat, wgl* calls and SwapBuffers take it as
// they take the output window's; resizing resizes the window, which keeps
// the DC, its pixel format and any context on it.
#include <stdio.h>

#include "platform/headless_gl.h"

static const char kClassName[] = "LumivexHeadlessGL";
static int classState;  // 0 not tried, 1 registered, -1 failed

static int RegisterHeadlessClass(void)
{
    if (classState) return classState > 0;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;  // the DC lives as long as the window
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    classState = RegisterClassExA(&windowClass) ? 1 : -1;
    if (classState < 0) fprintf(stderr, "headless GL: RegisterClassEx failed (error %lu)\n", GetLastError());
    return classState > 0;
}

// The hidden window behind one of our DCs; null for any other DC.
static HWND HeadlessWindowOf(HDC dc)
{
    if (!dc) return nullptr;
    HWND window = WindowFromDC(dc);
    char name[sizeof kClassName + 1] = {};
    if (!window || !GetClassNameA(window, name, sizeof name) || lstrcmpA(name, kClassName) != 0) return nullptr;
    return window;
}

// A pop-up window without a frame has a client area of exactly its size, and
// the system does not clamp such a window to the screen.
HDC CreateHeadlessDC(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || !RegisterHeadlessClass()) return nullptr;
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                  0, 0, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        fprintf(stderr, "headless GL: CreateWindowEx failed (error %lu)\n", GetLastError());
        return nullptr;
    }
    HDC dc = GetDC(window);
    if (!dc) DestroyWindow(window);
    return dc;
}

int ResizeHeadlessDC(HDC dc, int32_t width, int32_t height)
{
    HWND window = HeadlessWindowOf(dc);
    if (!window || width <= 0 || height <= 0) return 0;
    RECT client = {};
    if (GetClientRect(window, &client) && client.right == width && client.bottom == height) return 1;
    if (!SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        return 0;
    if (!GetClientRect(window, &client) || client.right != width || client.bottom != height) return 0;
    // A driver may take the drawable's new size only at the next buffer swap
    // (Mesa through Wine does): the swap, on a window nobody sees, makes the
    // context current on it draw at the new size at once.
    if (wglGetCurrentContext() && wglGetCurrentDC() == dc && !SwapBuffers(dc)) return 0;
    return 1;
}

// A context current on the DC is released first: no context may stay current
// on a surface that is gone.
void DeleteHeadlessDC(HDC dc)
{
    HWND window = HeadlessWindowOf(dc);
    if (!window) return;
    if (wglGetCurrentDC() == dc) wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}
