// The output window's life: exactly 512 x 512, then 640 x 480, with WM_SIZE
// each time; a frame drawn, read back and presented at each size; closing it
// destroys it, and the quit message posted then ends the loop. Each WM_CLOSE
// from the driver moves on to the next step; the last one closes for real.
#include <stdio.h>

#include "tests/desktop/probe_common.h"

// ProbeWindowCase checks the screen, creates the window at 512 x 512, draws a red square on blue
// and then hands control to ProbeRunLoop. From there Procedure drives the test: the first WM_CLOSE
// runs NextStep, which resizes the window and switches to green, and later closes go to
// ProbeCountMessage. WM_PAINT redraws the last square recorded in shownSquare. Titles are set
// after the matching drawing and checks, so a title marks a finished step.
static const GLubyte blue[3] = {51, 102, 153};
static const GLubyte red[3] = {255, 0, 0};
static const GLubyte green[3] = {0, 255, 0};

static void CheckClientSize(int width, int height)
{
    RECT client, outer;
    GetClientRect(probe.window, &client);
    GetWindowRect(probe.window, &outer);
    // A client rectangle starts at 0,0, so its right and bottom edges are the width and height.
    PROBE_CHECK(client.right == width && client.bottom == height, "client %ldx%ld, want %dx%d",
                (long)client.right, (long)client.bottom, width, height);
    // The outer rectangle is expected to be exactly the client size, with nothing added for a
    // frame or title bar.
    PROBE_CHECK(outer.right - outer.left == width && outer.bottom - outer.top == height,
                "outer rectangle holds the client area");
    PROBE_CHECK(probe.lastWidth == width && probe.lastHeight == height, "WM_SIZE carried %dx%d",
                probe.lastWidth, probe.lastHeight);
}

// Remembers the colour last drawn, so that a repaint at any moment shows the same picture as the
// step in progress.
static const GLubyte* shownSquare = red;

static void DrawAndCheck(const GLubyte square[3])
{
    // Recorded before drawing, so a later WM_PAINT repeats the new colour.
    shownSquare = square;
    GLubyte centre[3], corner[3];
    ProbeDrawFrame(blue, square, centre, corner);
    PROBE_CHECK(centre[0] == square[0] && centre[1] == square[1] && centre[2] == square[2],
                "centre read back as %d,%d,%d", centre[0], centre[1], centre[2]);
    PROBE_CHECK(corner[0] == blue[0] && corner[1] == blue[1] && corner[2] == blue[2],
                "corner read back as %d,%d,%d", corner[0], corner[1], corner[2]);
}

static void NextStep(void)
{
    // Taken just before the resize: with one WM_SIZE from creation the count is 1, and it must be
    // 2 as soon as SetWindowPos returns, before any message loop has run again.
    int sized = probe.sizeMessages;
    SetWindowPos(probe.window, HWND_TOP, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOACTIVATE);
    PROBE_CHECK(probe.sizeMessages == sized + 1, "SetWindowPos sends WM_SIZE before it returns");
    CheckClientSize(640, 480);
    DrawAndCheck(green);
    RECT outer;
    GetWindowRect(probe.window, &outer);
    printf("outer %ld,%ld %ldx%ld\n", (long)outer.left, (long)outer.top, (long)(outer.right - outer.left),
           (long)(outer.bottom - outer.top));
    SetWindowTextA(probe.window, "Lumivex probe 640");
}

static void ScreenSize(int* width, int* height, int* bits)
{
    HDC screen = GetDC(nullptr);
    *width = GetDeviceCaps(screen, HORZRES);
    *height = GetDeviceCaps(screen, VERTRES);
    *bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
}

// The driver changes the screen's size through XRandR.
static void DisplayChanged(HWND window, WPARAM bits, LPARAM size)
{
    int width, height, screenBits;
    ScreenSize(&width, &height, &screenBits);
    // The message carries the width in the low word and the height in the high word of its size
    // parameter, and the colour depth in the other one. All three must agree with what the screen
    // DC reports at this moment.
    PROBE_CHECK(LOWORD(size) == width && HIWORD(size) == height && (int)bits == screenBits,
                "WM_DISPLAYCHANGE %dx%dx%d, the screen is %dx%dx%d", LOWORD(size), HIWORD(size),
                (int)bits, width, height, screenBits);
    char title[64];
    snprintf(title, sizeof title, "Lumivex probe display %dx%dx%d", LOWORD(size), HIWORD(size), (int)bits);
    SetWindowTextA(window, title);
}

static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // There is no return here, so the message also reaches ProbeCountMessage.
    if (message == WM_DISPLAYCHANGE) DisplayChanged(window, wParam, lParam);
    if (message == WM_CLOSE && ++probe.closeRequests == 1) {
        NextStep();
        return 0;
    }
    if (message == WM_PAINT) {
        probe.paintMessages++;
        GLubyte centre[3], corner[3];
        ProbeDrawFrame(blue, shownSquare, centre, corner);
        ValidateRect(window, nullptr);
        return 0;
    }
    return ProbeCountMessage(window, message, wParam, lParam);
}

int ProbeWindowCase(void)
{
    int width, height, bits;
    ScreenSize(&width, &height, &bits);
    printf("screen %dx%dx%d\n", width, height, bits);
    HDC desktop = GetDC(GetDesktopWindow());
    RECT desktopRect;
    // The order within the condition matters: the DC is queried first and released last.
    // GetDesktopWindow's DC must report the same width as the DC of a null window.
    PROBE_CHECK(desktop && GetDeviceCaps(desktop, HORZRES) == width && ReleaseDC(GetDesktopWindow(), desktop),
                "the desktop window's DC is the screen's");
    PROBE_CHECK(GetWindowRect(GetDesktopWindow(), &desktopRect) && desktopRect.right == width &&
                    desktopRect.bottom == height,
                "the desktop window covers the screen");
    if (!ProbeRegisterClass(Procedure) || !ProbeCreateGlWindow(512, 512, "Lumivex probe starting"))
        return ProbeFinish();
    // Read before any loop runs, so creating the window must itself have delivered exactly one
    // WM_SIZE.
    PROBE_CHECK(probe.sizeMessages == 1, "one WM_SIZE for the first size, got %d", probe.sizeMessages);
    CheckClientSize(512, 512);
    GLint depthBits = 0;
    GLboolean doubled = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
    PROBE_CHECK(depthBits >= 16 && doubled, "depth %d bits, double buffered %d", depthBits, doubled);
    // Drawn before the title changes, so whoever waits for the title finds the red square already
    // there.
    DrawAndCheck(red);
    SetWindowTextA(probe.window, "Lumivex probe 512");  // the driver looks now
    // Copied now because the check after the loop needs the handle of the destroyed window,
    // whatever probe.window holds by then.
    HWND window = probe.window;
    int code = ProbeRunLoop();
    PROBE_CHECK(code == 0, "quit code %d", code);
    PROBE_CHECK(probe.destroyMessages == 1, "one WM_DESTROY, got %d", probe.destroyMessages);
    RECT stale;
    PROBE_CHECK(!GetClientRect(window, &stale), "a destroyed window's handle is refused");
    printf("paints %d\n", probe.paintMessages);
    return ProbeFinish();
}
