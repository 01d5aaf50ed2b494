/*
 * Takes one OpenGL window through its life with Win32 calls and checks the result of each step.
 * The global probe holds the window, its handles and the message counts, shared by the window
 * procedure and the code that creates and draws. The class must be registered before the window is
 * created, and its procedure must pass WM_CREATE on to ProbeCountMessage, or the creation check
 * fails. Failed checks do not stop the run; they add up in probeFailures, which ProbeFinish turns
 * into the last line and the exit code.
 */
#include "tests/desktop/probe_common.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "render/output_context.h"
#include "resources/resource_ids.h"

ProbeWindow probe;
int probeFailures;
HINSTANCE probeInstance;

void ProbeCheck(int ok, const char* condition, const char* format, ...)
{
    if (ok) return;
    probeFailures++;
    printf("FAIL: %s: ", condition);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
    // Flushed at once, because output to a pipe or file is buffered and a probe that hangs or is
    // killed would lose the line.
    fflush(stdout);
}

int ProbeFinish(void)
{
    printf("%s\n", probeFailures ? "FAIL" : "PASS");
    fflush(stdout);
    return probeFailures ? 1 : 0;
}

int ProbeRegisterClass(WNDPROC procedure)
{
    WNDCLASSEXA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    // CS_OWNDC gives the window one lasting DC, which the pixel format and the GL context depend
    // on; ProbeCreateGlWindow checks for it.
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = probeInstance;
    windowClass.hIcon = LoadIconA(probeInstance, MAKEINTRESOURCEA(IDI_OUTPUT_ICON));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = "OpenGLClass";
    ATOM first = RegisterClassExA(&windowClass);
    PROBE_CHECK(first != 0, "the class registers");
    // This call is meant to fail, so the check passes on 0.
    PROBE_CHECK(RegisterClassExA(&windowClass) == 0, "a second class of the same name is refused");
    return first != 0;
}

void ProbeFitWindow(int width, int height)
{
    RECT rect = {0, 0, width, height};
    AdjustWindowRectEx(&rect, (DWORD)GetWindowLongA(probe.window, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(probe.window, GWL_EXSTYLE));
    // The adjusted rectangle starts at negative coordinates; shifting it to 0, 0 makes right and
    // bottom the full outer size. With borders of 8 and a top of 31, a 640 x 480 client gives -8,
    // -31, 648, 488 and then 656 x 519.
    OffsetRect(&rect, -rect.left, -rect.top);
    // A minimised window is restored first, so that the new size applies to the window as shown.
    if (IsIconic(probe.window)) ShowWindow(probe.window, SW_RESTORE);
    SetWindowPos(probe.window, HWND_TOP, 0, 0, rect.right, rect.bottom, SWP_NOMOVE | SWP_NOACTIVATE);
}

static void PaintBlack(void)
{
    RECT client;
    GetClientRect(probe.window, &client);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(probe.dc, black);
    PROBE_CHECK(PatBlt(probe.dc, 0, 0, client.right, client.bottom, PATCOPY), "the black first paint");
    // The brush must be out of the DC before it is deleted.
    SelectObject(probe.dc, previous);
    DeleteObject(black);
}

// Returns 0 only when the window or the context is missing; other failed steps are just counted,
// and the sequence goes on.
int ProbeCreateGlWindow(int width, int height, const char* caption)
{
    // CreateWindowExA sends WM_CREATE before it returns, so the count must have grown by exactly
    // one by then.
    int before = probe.createMessages;
    probe.window = CreateWindowExA(WS_EX_WINDOWEDGE, "OpenGLClass", "Lumivex",
                                   WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                   nullptr, nullptr, probeInstance, nullptr);
    PROBE_CHECK(probe.window != nullptr, "CreateWindowExA");
    if (!probe.window) return 0;
    PROBE_CHECK(probe.createMessages == before + 1, "WM_CREATE arrives during CreateWindowExA");
    PROBE_CHECK(!(GetWindowLongA(probe.window, GWL_STYLE) & WS_VISIBLE), "the window starts hidden");
    probe.dc = GetDC(probe.window);
    PROBE_CHECK(probe.dc != nullptr && GetDC(probe.window) == probe.dc, "one DC for the window");
    ProbeFitWindow(width, height);
    wglMakeCurrent(nullptr, nullptr);
    PIXELFORMATDESCRIPTOR request = OutputPixelFormat();
    int format = ChoosePixelFormat(probe.dc, &request);
    PROBE_CHECK(format > 0, "ChoosePixelFormat");
    // The pixel format has to be set before wglCreateContext, which makes a context to match the
    // DC's format.
    PROBE_CHECK(format > 0 && SetPixelFormat(probe.dc, format, &request), "SetPixelFormat");
    probe.context = wglCreateContext(probe.dc);
    PROBE_CHECK(probe.context != nullptr, "wglCreateContext");
    PROBE_CHECK(wglMakeCurrent(probe.dc, probe.context), "wglMakeCurrent before the window shows");
    SetWindowTextA(probe.window, caption);
    ShowWindow(probe.window, SW_SHOW);
    PROBE_CHECK(GetWindowLongA(probe.window, GWL_STYLE) & WS_VISIBLE, "ShowWindow shows it");
    PaintBlack();
    return probe.context != nullptr;
}

void ProbeDrawFrame(const GLubyte background[3], const GLubyte square[3], GLubyte centre[3],
                    GLubyte corner[3])
{
    RECT client;
    GetClientRect(probe.window, &client);
    glViewport(0, 0, client.right, client.bottom);
    glClearColor(background[0] / 255.0f, background[1] / 255.0f, background[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    // With both matrices at identity, the square from -0.5 to 0.5 covers half of each side: in 640
    // x 480, x 160 to 480 and y 120 to 360. The centre pixel therefore shows the square and pixel
    // 2, 2 the background.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ubv(square);
    glBegin(GL_QUADS);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glFinish();
    // Both pixels are read before SwapBuffers, since the back buffer's contents are undefined
    // after it.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(client.right / 2, client.bottom / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    glReadPixels(2, 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
    PROBE_CHECK(SwapBuffers(probe.dc), "SwapBuffers");
}

LRESULT ProbeCountMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: probe.createMessages++; return 0;
    case WM_SIZE:
        probe.sizeMessages++;
        // The client size is packed in lParam: 0x01E00280 is 640 wide (low word) and 480 high.
        probe.lastWidth = LOWORD(lParam);
        probe.lastHeight = HIWORD(lParam);
        if (wParam == SIZE_MINIMIZED && lParam == 0) probe.minimised++;
        // A restoring size counts only once a minimise has been seen, so the sizes sent while the
        // window is first set up are ignored.
        if (wParam == SIZE_RESTORED && probe.minimised) probe.restored++;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ACTIVATEAPP:
        probe.activateMessages++;
        probe.lastActive = (int)wParam;
        return 0;
    case WM_DESTROY:
        probe.destroyMessages++;
        // The context is released while the window and its DC still exist; the quit message then
        // ends ProbeRunLoop.
        ProbeReleaseGl();
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Unbinds the context before deleting it. Clearing the handle lets a second call skip the delete.
void ProbeReleaseGl(void)
{
    wglMakeCurrent(nullptr, nullptr);
    if (probe.context) wglDeleteContext(probe.context);
    probe.context = nullptr;
}

int ProbeRunLoop(void)
{
    MSG msg;
    BOOL result;
    // GetMessageA returns 0 for WM_QUIT and -1 for an error; both end the loop, and the check
    // below accepts only the first.
    while ((result = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    PROBE_CHECK(result == 0 && msg.message == WM_QUIT, "the loop ends on the quit message");
    return (int)msg.wParam;
}
