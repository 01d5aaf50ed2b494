// Shared pieces of the desktop probe: a program built on the desktop layer
// without the application, run under Xvfb and driven from outside by
// xdotool. Each case reports its findings on standard output and ends with
// "PASS" or "FAIL".
#pragma once

#include <GL/gl.h>

#include "platform/win32_api.h"

struct ProbeWindow {
    HWND window;
    HDC dc;
    HGLRC context;
    int createMessages;
    int sizeMessages;
    int lastWidth, lastHeight;
    int paintMessages;
    int destroyMessages;
    int activateMessages;
    int lastActive;
    int minimised;      // WM_SIZE SIZE_MINIMIZED with 0 x 0 seen
    int restored;       // a restoring WM_SIZE after that
    int closeRequests;  // WM_CLOSE seen by the probe's own procedure
};

extern ProbeWindow probe;
extern int probeFailures;
extern HINSTANCE probeInstance;

#define PROBE_CHECK(condition, ...) ProbeCheck((condition) != 0, #condition, __VA_ARGS__)
void ProbeCheck(int ok, const char* condition, const char* format, ...);
int ProbeFinish(void);

// Registers "OpenGLClass" with the procedure; the first call only.
int ProbeRegisterClass(WNDPROC procedure);
// The output window's steps: create hidden, size, pixel format, context,
// show, black first paint. Fails the probe and returns 0 on any step.
int ProbeCreateGlWindow(int width, int height, const char* caption);
// Sizes the client area as the program does (AdjustWindowRectEx, SetWindowPos).
void ProbeFitWindow(int width, int height);
// Clears to `background` and fills the middle quarter with `square`, then
// reads the centre and a corner back from the back buffer before presenting.
void ProbeDrawFrame(const GLubyte background[3], const GLubyte square[3], GLubyte centre[3],
                    GLubyte corner[3]);
// The window procedure's common part: counts and records what arrives.
LRESULT ProbeCountMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ProbeReleaseGl(void);
// Runs the thread's loop until the quit message; returns its exit code.
int ProbeRunLoop(void);

int ProbeWindowCase(void);
int ProbeMessageBoxCase(void);
int ProbeNestedLoopCase(void);
int ProbePixelFormatCase(void);
int ProbeSendClose(const char* windowId);
