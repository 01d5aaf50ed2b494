// Pixel formats on window DCs: the closest format to each request, set once,
// and every failure reported instead of passed on.
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <GL/glx.h>
#include <string.h>

#include "platform/linux/ui_windows.h"
#include "tests/desktop/probe_common.h"

// Each request is turned into a descriptor, given to ChoosePixelFormat, and the answer is compared
// with what the X server says of its visuals and with the depth GL reports. CheckRequest makes a
// fresh window for every entry, because a window's format can be set once; CheckFailures then
// walks one window through refusals, showing, painting and hiding in a fixed order. ClosestDepth,
// VisualTraits and ServerPixel open display connections of their own, so their answers do not come
// from the layer being checked.
struct FormatRequest {
    DWORD flags;
    BYTE colorBits, depthBits;
    int wantDouble;
    const char* why;
};

// CheckFailures uses entries 0 and 3 by index and needs them to yield different formats; here they
// differ in double buffering. Reordering the table would change that check.
static const FormatRequest requests[] = {
    {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 16, 16, 1, "the output window's"},
    {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 32, 24, 1, "true colour, 24-bit depth"},
    {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 24, 64, 1, "more depth than exists"},
    {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 24, 0, 0, "single-buffered, no depth"},
};

// The closest depth the server offers for the request, found by walking its
// visuals here: the smallest depth buffer that has enough, else the largest.
static int ClosestDepth(int wantDepth, int wantDouble)
{
    Display* display = XOpenDisplay(nullptr);
    int count = 0;
    XVisualInfo pattern;
    // Setting one field is enough, as VisualScreenMask makes Xlib compare the screen alone.
    pattern.screen = DefaultScreen(display);
    XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask, &pattern, &count);
    int enough = -1, largest = -1;
    for (int i = 0; i < count; i++) {
        int useGl = 0, rgba = 0, doubled = 0, depth = 0;
        glXGetConfig(display, &visuals[i], GLX_USE_GL, &useGl);
        glXGetConfig(display, &visuals[i], GLX_RGBA, &rgba);
        glXGetConfig(display, &visuals[i], GLX_DOUBLEBUFFER, &doubled);
        glXGetConfig(display, &visuals[i], GLX_DEPTH_SIZE, &depth);
        // Double buffering must match exactly, so a double-buffered visual does not count for a
        // single-buffered request.
        if (!useGl || !rgba || doubled != wantDouble) continue;
        // If the matching visuals had depths 0, 24 and 32, a request for 16 would end with enough
        // at 24. A request for 64 would leave enough at -1, and largest, 32, would be returned.
        if (depth >= wantDepth && (enough < 0 || depth < enough)) enough = depth;
        if (depth > largest) largest = depth;
    }
    if (visuals) XFree(visuals);
    XCloseDisplay(display);
    return enough >= 0 ? enough : largest;
}

static HWND MakeWindow(void)
{
    return CreateWindowExA(0, "ProbeFormats", "Lumivex probe formats", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                           nullptr, nullptr, probeInstance, nullptr);
}

static PIXELFORMATDESCRIPTOR Describe(const FormatRequest& r)
{
    PIXELFORMATDESCRIPTOR d;
    memset(&d, 0, sizeof d);
    d.nSize = 40;
    d.nVersion = 1;
    d.dwFlags = r.flags;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = r.colorBits;
    d.cDepthBits = r.depthBits;
    return d;
}

// What the X server says of the visual behind a format number.
static void VisualTraits(int format, int* doubled, int* depth)
{
    Display* display = XOpenDisplay(nullptr);
    XVisualInfo pattern;
    // Format numbers are treated as X visual IDs, so the server can be asked about one directly.
    pattern.visualid = (VisualID)format;
    int count = 0;
    XVisualInfo* info = display ? XGetVisualInfo(display, VisualIDMask, &pattern, &count) : nullptr;
    *doubled = *depth = -1;
    // When no visual has this ID both results stay -1, which fails the caller's comparison because
    // wantDouble is 0 or 1.
    if (info) {
        glXGetConfig(display, info, GLX_DOUBLEBUFFER, doubled);
        glXGetConfig(display, info, GLX_DEPTH_SIZE, depth);
        XFree(info);
    }
    if (display) XCloseDisplay(display);
}

static void CheckRequest(const FormatRequest& r)
{
    HWND window = MakeWindow();
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR d = Describe(r);
    int format = ChoosePixelFormat(dc, &d);
    int doubled, depth;
    VisualTraits(format, &doubled, &depth);
    // The expected depth is worked out separately from the choice, so the check holds on servers
    // with different sets of visuals.
    int closest = ClosestDepth(r.depthBits, r.wantDouble);
    PROBE_CHECK(format > 0 && doubled == r.wantDouble && depth == closest,
                "%s: format %d, double %d, depth %d (closest %d)", r.why, format, doubled, depth, closest);
    PROBE_CHECK(SetPixelFormat(dc, format, &d), "%s: set", r.why);
    HGLRC context = wglCreateContext(dc);
    // The window is shown before the context is made current, so the depth query below runs on a
    // window that can be drawn to. CheckFailures covers the hidden window.
    ShowWindow(window, SW_SHOW);
    PROBE_CHECK(context && wglMakeCurrent(dc, context), "%s: a context draws", r.why);
    GLint bits = -1;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    PROBE_CHECK(bits == depth, "%s: GL sees depth %d, the visual has %d", r.why, bits, depth);
    // The context is released before it is deleted, and the window it drew on goes last.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

// The colour the X server holds at the window's x, y, read on a connection
// of its own.
static unsigned long ServerPixel(HWND window, int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    // The path from handle to X window goes through the layer's record and its FLTK widget; fl_xid
    // gives the ID that the second connection can read from.
    Window target = fl_xid(AsUiWindow(window)->widget->as_window());
    XImage* image = XGetImage(display, target, x, y, 1, 1, AllPlanes, ZPixmap);
    // A failed read comes out as 0xFFFFFF after the mask below, which matches neither colour that
    // CheckPatBlt expects.
    unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0xFFFFFFFFul;
    if (image) XDestroyImage(image);
    XCloseDisplay(display);
    return pixel & 0xFFFFFF;
}

// PatBlt on a window DC paints the client area with the selected brush.
static void CheckPatBlt(HWND window, HDC dc)
{
    HBRUSH green = CreateSolidBrush(RGB(10, 200, 30));
    HGDIOBJ previous = SelectObject(dc, green);
    PROBE_CHECK(PatBlt(dc, 0, 0, 64, 64, PATCOPY), "PatBlt with a brush");
    // The server's pixel has red in the high byte: 10, 200 and 30 are 0x0A, 0xC8 and 0x1E, giving
    // 0x0AC81E.
    PROBE_CHECK(ServerPixel(window, 40, 40) == 0x0AC81Eul, "the window shows %06lx", ServerPixel(window, 40, 40));
    // This covers x and y from 8 to 23, so the point 12,12 turns black and 40,40 must keep its
    // green.
    PROBE_CHECK(PatBlt(dc, 8, 8, 16, 16, BLACKNESS), "PatBlt black");
    PROBE_CHECK(ServerPixel(window, 12, 12) == 0 && ServerPixel(window, 40, 40) == 0x0AC81Eul,
                "black only where asked: %06lx", ServerPixel(window, 12, 12));
    // The earlier brush goes back first, because a brush should not be deleted while a DC still
    // has it selected.
    SelectObject(dc, previous);
    DeleteObject(green);
}

static void CheckFailures(void)
{
    HWND window = MakeWindow();
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR d = Describe(requests[0]);
    PROBE_CHECK(ChoosePixelFormat(dc, nullptr) == 0, "no request, no format");
    PROBE_CHECK(wglCreateContext(dc) == nullptr, "no context before a format is set");
    PROBE_CHECK(!SetPixelFormat(dc, 0x7ffffff0, &d), "a format that is no visual is refused");
    HDC screen = GetDC(nullptr);
    PROBE_CHECK(ChoosePixelFormat(screen, &d) == 0, "the screen DC has no GL formats");
    ReleaseDC(nullptr, screen);
    int format = ChoosePixelFormat(dc, &d);
    // Setting the current format again succeeds; the check after it shows that a different one is
    // refused.
    PROBE_CHECK(SetPixelFormat(dc, format, &d) && SetPixelFormat(dc, format, &d), "the same format twice");
    d = Describe(requests[3]);
    int other = ChoosePixelFormat(dc, &d);
    PROBE_CHECK(other != format && !SetPixelFormat(dc, other, &d), "a format is set once");
    HGLRC context = wglCreateContext(dc);
    // Making the context current succeeds on the hidden window, yet swaps must fail until
    // ShowWindow. The calls below depend on this order.
    PROBE_CHECK(context && wglMakeCurrent(dc, context), "current on a window not shown yet");
    PROBE_CHECK(!SwapBuffers(dc), "no swap while there is nothing to show");
    ShowWindow(window, SW_SHOW);
    PROBE_CHECK(SwapBuffers(dc), "the context binds once the window shows");
    CheckPatBlt(window, dc);
    ShowWindow(window, SW_HIDE);
    PROBE_CHECK(!SwapBuffers(dc), "no swap while hidden");
    wglDeleteContext(context);
    DestroyWindow(window);
    PROBE_CHECK(GetDC(window) == nullptr, "a destroyed window has no DC");
}

int ProbePixelFormatCase(void)
{
    WNDCLASSEXA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    // With CS_OWNDC a window keeps one DC for its lifetime, so the format set on it stays in place
    // between calls.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "ProbeFormats";
    PROBE_CHECK(RegisterClassExA(&windowClass) != 0, "the class registers");
    for (const FormatRequest& r : requests) CheckRequest(r);
    CheckFailures();
    return ProbeFinish();
}
