// The desktop program's output window: a top-level window whose client area
// has the output size and carries the GL context of the live preview.
#include "app/output_window.h"

#include <stdio.h>
#include <string.h>

#include "app/app_settings.h"
#include "app/message_box.h"
#include "render/generation.h"
#include "render/gl_state.h"
#include "render/output_context.h"
#include "render/render_pass.h"
#include "resources/resource_ids.h"

static const char outputWindowClass[] = "OpenGLClass";
static const DWORD outputWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
static const DWORD outputWindowExStyle = WS_EX_WINDOWEDGE;

int32_t appActive = 1;

int RegisterOutputWindowClass(void)
{
    WNDCLASSEXA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = OutputWindowProc;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = LoadIconA(appInstance, MAKEINTRESOURCEA(IDI_OUTPUT_ICON));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = outputWindowClass;
    return RegisterClassExA(&windowClass) != 0 ? 1 : 0;
}

// Reads the screen's colour depth into displayDepth when the screen's DC can be had.
static void StoreDisplayDepth(void)
{
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return;
    appSettings->displayDepth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
}

void FitWindowToOutput(void)
{
    HWND window = generation.outputWindow.windowHandle;
    if (window == nullptr) return;
    RECT rect = {0, 0, appSettings->outputWidth, appSettings->outputHeight};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    OffsetRect(&rect, -rect.left, -rect.top);
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, HWND_TOP, 0, 0, rect.right, rect.bottom, SWP_NOMOVE | SWP_NOACTIVATE);
}

void UpdateWindowTitle(void)
{
    HWND window = generation.outputWindow.windowHandle;
    if (window == nullptr) return;
    // Room for a whole 255-character path and two four-digit sizes: never cut.
    char title[320];
    snprintf(title, sizeof title, "%s - %d x %d", appSettings->outputPath,
             appSettings->outputWidth, appSettings->outputHeight);
    SetWindowTextA(window, title);
}

void RequestOutputWindowClose(void)
{
    const OutputWindow& output = generation.outputWindow;
    if (output.windowHandle != nullptr) {
        if (output.deviceContext != nullptr) ReleaseDC(output.windowHandle, output.deviceContext);
        DestroyWindow(output.windowHandle);
    }
    SetOutputSurface(nullptr, nullptr);
}

void CheckDisplayDepth(UINT bits)
{
    if (bits < 16) {
        ShowMessage("Preview mode only runs in a 16-bit, 24-bit, or 32-bit display mode.\n"
                    "Please change your display settings accordingly.",
                    "Error", MB_ICONERROR);
        RequestOutputWindowClose();
    } else if (static_cast<int32_t>(bits) != appSettings->displayDepth) {
        RequestOutputWindowClose();
        appSettings->displayDepth = static_cast<int32_t>(bits);
    }
    StoreDisplayDepth();
}

LRESULT CALLBACK OutputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY:
        // A window given up while it was being created is no preview: its
        // loop has not started, and a quit message would end some other loop.
        if (window != generation.outputWindow.windowHandle) return 0;
        ReleaseGlContext();
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        ResizeViewport(LOWORD(lParam), HIWORD(lParam));
        RenderPass();
        break;
    case WM_PAINT:
        RenderPass();
        ValidateRect(window, nullptr);
        return 0;
    case WM_ACTIVATEAPP: appActive = static_cast<int32_t>(wParam); return 0;
    case WM_DISPLAYCHANGE: CheckDisplayDepth(static_cast<UINT>(wParam)); break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Gives up a window whose creation failed at a later step, before anything
// showed it; its WM_DESTROY must not end a preview loop.
static void DiscardUnfinishedWindow(void)
{
    HWND window = generation.outputWindow.windowHandle;
    HDC dc = generation.outputWindow.deviceContext;
    SetOutputSurface(nullptr, nullptr);
    if (window == nullptr) return;
    if (dc != nullptr) ReleaseDC(window, dc);
    DestroyWindow(window);
}

// Shows the step that failed in its own words ("GetDC Failed." ...).
static int CreationFailed(const Failure& failure)
{
    ReleaseGlContext();
    DiscardUnfinishedWindow();
    ShowMessage(FailureText(failure).text, "Error", MB_ICONWARNING);
    return 0;
}

static int StepFailed(FailureCode code)
{
    Failure failure = {};
    Fail(&failure, code);
    return CreationFailed(failure);
}

// Paints the client area black once, so nothing stale shows before the first frame.
static void PaintBlack(int width, int height)
{
    HDC dc = generation.outputWindow.deviceContext;
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(dc, black);
    PatBlt(dc, 0, 0, width, height, PATCOPY);
    SelectObject(dc, previous);
    DeleteObject(black);
}

// Window, DC, pixel format and GL context; a failing step reports itself.
static int CreateWindowAndContext(HWND owner)
{
    HWND window = CreateWindowExA(outputWindowExStyle, outputWindowClass, "Lumivex", outputWindowStyle, 0, 0, 0,
                                  0, owner, nullptr, appInstance, nullptr);
    SetOutputSurface(window, nullptr);
    if (window == nullptr) return StepFailed(FailureCreateWindow);
    SetOutputSurface(window, GetDC(window));
    if (generation.outputWindow.deviceContext == nullptr) return StepFailed(FailureGetDc);
    FitWindowToOutput();
    Failure failure = {};
    if (!CreateOutputContext(&failure)) return CreationFailed(failure);
    return 1;
}

int CreateOutputWindow(HWND owner)
{
    StoreDisplayDepth();
    if (!CreateWindowAndContext(owner)) return 0;
    UpdateWindowTitle();
    HWND window = generation.outputWindow.windowHandle;
    ShowWindow(window, SW_SHOW);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    PaintBlack(client.right, client.bottom);
    ResizeViewport(client.right, client.bottom);
    if (!Init_GL()) return StepFailed(FailureInitGl);
    return 1;
}
