// Message boxes over a live GL window: owned by the focused window, dismissed
// with OK, and the window behind keeps getting WM_PAINT (and draws) while a
// box is open. The driver's first WM_CLOSE opens the boxes; the second closes.
#include <stdio.h>

#include "tests/desktop/probe_common.h"

// Procedure turns the first WM_CLOSE into ShowBoxes, which runs two modal MessageBoxA calls one
// after the other, while any WM_PAINT dispatched in the meantime goes through Paint. boxOpen is
// raised before the first box and lowered after the second, so paintsDuringBox counts the repaints
// within that span. Progress is published as window titles, and messages not handled here go on to
// ProbeCountMessage.
static int boxOpen;
static int paintsDuringBox;

static void Paint(HWND window)
{
    static const GLubyte grey[3] = {40, 40, 40}, yellow[3] = {250, 220, 0};
    GLubyte centre[3], corner[3];
    probe.paintMessages++;
    ProbeDrawFrame(grey, yellow, centre, corner);
    ValidateRect(window, nullptr);
    // The count passes 1 a single time, so the title changes at the first paint under a box and
    // later paints leave it alone.
    if (boxOpen && ++paintsDuringBox == 1) SetWindowTextA(window, "Lumivex probe painted");
}

static void ShowBoxes(void)
{
    HWND owner = GetFocus();
    PROBE_CHECK(owner == probe.window, "the focused window owns the box");
    boxOpen = 1;
    // A path has no blanks to wrap at: the box breaks it instead of growing.
    int result = MessageBoxA(owner, "The preview keeps drawing behind this box.\nCould not load front "
                             "bitmap:\n/home/someone/environment-maps/very-long-folder-name-for-the-"
                             "outdoor-set/another-level-of-folders/and-one-more/daylight_FR.tga",
                             "Lumivex probe warning", MB_OK | MB_ICONWARNING);
    PROBE_CHECK(result == IDOK, "OK returns IDOK, got %d", result);
    PROBE_CHECK(paintsDuringBox > 0, "WM_PAINT reached the window while the box was open");
    printf("paints during the box %d\n", paintsDuringBox);
    // Checked right after the first box returns: the minimise, the restore and the return to
    // 320x240 must all have been handled while that box was still waiting.
    PROBE_CHECK(probe.minimised == 1 && probe.restored == 1 && probe.lastWidth == 320 &&
                    probe.lastHeight == 240,
                "minimised %d and restored %d to %dx%d", probe.minimised, probe.restored,
                probe.lastWidth, probe.lastHeight);
    SetWindowTextA(probe.window, "Lumivex probe error next");
    PROBE_CHECK(GetFocus() == probe.window, "the focus went back to the owner");
    result = MessageBoxA(GetFocus(), "Preview mode only runs in a 16-bit, 24-bit, or 32-bit display "
                         "mode.\nPlease change your display settings accordingly.",
                         "Lumivex probe error", MB_OK | MB_ICONERROR);
    PROBE_CHECK(result == IDOK, "Enter gives IDOK, got %d", result);
    boxOpen = 0;
    // The count was 1 on entry. A close dispatched during either box would have raised it to 2
    // through Procedure, so 1 means that none arrived.
    PROBE_CHECK(probe.closeRequests == 1, "a close under the box got through");
    SetWindowTextA(probe.window, "Lumivex probe boxes done");
}

static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The count goes up before ShowBoxes starts, so a close dispatched under a box sees 2 and
    // cannot open a second set.
    if (message == WM_CLOSE && ++probe.closeRequests == 1) {
        ShowBoxes();
        return 0;
    }
    if (message == WM_PAINT) {
        Paint(window);
        return 0;
    }
    return ProbeCountMessage(window, message, wParam, lParam);
}

int ProbeMessageBoxCase(void)
{
    if (!ProbeRegisterClass(Procedure) || !ProbeCreateGlWindow(320, 240, "Lumivex probe paint"))
        return ProbeFinish();
    ProbeRunLoop();
    PROBE_CHECK(probe.destroyMessages == 1, "one WM_DESTROY, got %d", probe.destroyMessages);
    return ProbeFinish();
}
