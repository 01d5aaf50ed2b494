// The preview loop's shape: a PeekMessageA loop nested inside a command
// handler of another window, rendering whenever the queue is empty, waiting
// in GetMessageA while the program is inactive, dispatching the outer
// window's own commands, and ending on the quit message of WM_DESTROY.
#include <stdio.h>
#include <string.h>

#include "platform/linux/ui_windows.h"
#include "tests/desktop/probe_common.h"

// Two windows share one thread and one queue: COMMAND_START, posted to the outer window, makes
// OuterProcedure run PreviewLoop, which then dispatches for both windows until WM_QUIT.
// RenderFrame is called when the queue is empty and on WM_PAINT, and it posts COMMAND_INNER from
// its third frame so that OuterProcedure is entered again while its first call is still running.
// The static flags and counters carry what happened back to ProbeNestedLoopCase, which checks them
// after the loop.
enum { COMMAND_START = 1000, COMMAND_INNER = 1001 };

static HWND outer;
static int appActive = 1;
static int frames;
static int innerCommands;
static int loopEnded;
static int sawInactive;

static void RenderFrame(void)
{
    static const GLubyte black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
    GLubyte centre[3], corner[3];
    // Without a GL context there is nothing to draw on, and the call is not counted as a frame.
    if (!probe.context) return;
    ProbeDrawFrame(black, white, centre, corner);
    // A command for the outer window arrives while its handler is still busy.
    if (++frames == 3) UiPostMessage(outer, WM_COMMAND, COMMAND_INNER, 0);
    // Frame 4 follows the frame that posted COMMAND_INNER, so this title shows that drawing went
    // on afterwards.
    if (frames == 4) SetWindowTextA(probe.window, "Lumivex probe rendering");
}

static void PreviewLoop(void)
{
    MSG msg;
    memset(&msg, 0, sizeof msg);
    // This looks without removing, so a quit message already waiting stays in the queue for the
    // caller's loop.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    if (msg.message == WM_QUIT) return;
    do {
        // The choice is made afresh each round, so a WM_ACTIVATEAPP dispatched in one round
        // switches between polling and blocking in the next. On the blocking path GetMessageA
        // returns 0 for WM_QUIT, which leads to one more RenderFrame call before the loop
        // condition sees the quit.
        BOOL got = appActive ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) : GetMessageA(&msg, nullptr, 0, 0);
        if (got) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            RenderFrame();
        }
    } while (msg.message != WM_QUIT);
    loopEnded = 1;
}

static LRESULT CALLBACK OuterProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COMMAND) return DefWindowProcA(window, message, wParam, lParam);
    // This call returns when PreviewLoop does, so COMMAND_INNER is counted by a nested call of
    // this same procedure.
    if (LOWORD(wParam) == COMMAND_START) PreviewLoop();
    if (LOWORD(wParam) == COMMAND_INNER) innerCommands++;
    return 0;
}

static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        RenderFrame();
        ValidateRect(window, nullptr);
        return 0;
    }
    if (message == WM_ACTIVATEAPP) {
        appActive = (int)wParam;
        if (!appActive) sawInactive = 1;
        SetWindowTextA(window, appActive ? "Lumivex probe active" : "Lumivex probe inactive");
    }
    return ProbeCountMessage(window, message, wParam, lParam);
}

static HWND CreateOuterWindow(void)
{
    WNDCLASSEXA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = OuterProcedure;
    windowClass.lpszClassName = "ProbeOuter";
    if (!RegisterClassExA(&windowClass)) return nullptr;
    return CreateWindowExA(0, "ProbeOuter", "Lumivex probe outer", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                           nullptr, nullptr, probeInstance, nullptr);
}

int ProbeNestedLoopCase(void)
{
    outer = CreateOuterWindow();
    PROBE_CHECK(outer != nullptr, "the outer window");
    if (!outer || !ProbeRegisterClass(Procedure) || !ProbeCreateGlWindow(256, 256, "Lumivex probe nested"))
        return ProbeFinish();
    // Posted, so the command waits in the queue until the loop below dispatches it.
    UiPostMessage(outer, WM_COMMAND, COMMAND_START, 0);
    MSG msg;
    // PreviewLoop has already removed the quit message, so loopEnded has to stop this loop;
    // GetMessageA alone would go on waiting.
    while (!loopEnded && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    PROBE_CHECK(loopEnded, "the nested loop ended on the quit message");
    PROBE_CHECK(frames > 3, "frames rendered while the queue was empty: %d", frames);
    PROBE_CHECK(innerCommands == 1, "the outer window's command was dispatched inside: %d", innerCommands);
    // Both must hold at the end: an inactive spell was seen, and the last notice made the program
    // active again.
    PROBE_CHECK(sawInactive && appActive, "WM_ACTIVATEAPP 0 and then 1 (%d messages)", probe.activateMessages);
    PROBE_CHECK(probe.destroyMessages == 1, "one WM_DESTROY, got %d", probe.destroyMessages);
    PROBE_CHECK(!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE), "the quit message was taken once");
    printf("frames %d\n", frames);
    DestroyWindow(outer);
    return ProbeFinish();
}
