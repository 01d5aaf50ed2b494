// The desktop program's output window: a top-level window whose client area
// has the output size and carries the GL context of the live preview.
#include "app/output_window.h"

#include <stdio.h>
#include <string.h>

#include "app/app_settings.h"
#include "app/message_box.h"
#include "render/face_set.h"
#include "render/output_context.h"
#include "render/gl_state.h"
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
    HWND window = outputWindow.windowHandle;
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
    if (outputWindow.windowHandle == nullptr) return;
    // Room for a whole 255-character path and two four-digit sizes: never cut.
    char title[320];
    snprintf(title, sizeof title, "%s - %d x %d", appSettings->outputPath,
             appSettings->outputWidth, appSettings->outputHeight);
    SetWindowTextA(outputWindow.windowHandle, title);
}

void RequestOutputWindowClose(void)
{
    if (outputWindow.windowHandle != nullptr) {
        if (outputWindow.deviceContext != nullptr)
            ReleaseDC(outputWindow.windowHandle, outputWindow.deviceContext);
        DestroyWindow(outputWindow.windowHandle);
    }
    outputWindow.deviceContext = nullptr;
    outputWindow.windowHandle = nullptr;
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
        if (window != outputWindow.windowHandle) return 0;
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
    HWND window = outputWindow.windowHandle;
    HDC dc = outputWindow.deviceContext;
    outputWindow.windowHandle = nullptr;
    outputWindow.deviceContext = nullptr;
    if (window == nullptr) return;
    if (dc != nullptr) ReleaseDC(window, dc);
    DestroyWindow(window);
}

static int CreationFailed(const char* text)
{
    ReleaseGlContext();
    DiscardUnfinishedWindow();
    ShowMessage(text, "Error", MB_ICONWARNING);
    return 0;
}

// Paints the client area black once, so nothing stale shows before the first frame.
static void PaintBlack(int width, int height)
{
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(outputWindow.deviceContext, black);
    PatBlt(outputWindow.deviceContext, 0, 0, width, height, PATCOPY);
    SelectObject(outputWindow.deviceContext, previous);
    DeleteObject(black);
}

// Window, DC, pixel format and GL context; a failing step reports itself.
static int CreateWindowAndContext(HWND owner)
{
    outputWindow.windowHandle =
        CreateWindowExA(outputWindowExStyle, outputWindowClass, "Lumivex", outputWindowStyle, 0, 0, 0,
                        0, owner, nullptr, appInstance, nullptr);
    if (outputWindow.windowHandle == nullptr) return CreationFailed("CreateWindowEx failed.");
    outputWindow.deviceContext = GetDC(outputWindow.windowHandle);
    if (outputWindow.deviceContext == nullptr) return CreationFailed("GetDC Failed.");
    FitWindowToOutput();
    const char* failure = nullptr;
    if (!CreateOutputContext(&failure)) return CreationFailed(failure);
    return 1;
}

int CreateOutputWindow(HWND owner)
{
    StoreDisplayDepth();
    if (!CreateWindowAndContext(owner)) return 0;
    glReady = 1;
    UpdateWindowTitle();
    ShowWindow(outputWindow.windowHandle, SW_SHOW);
    RECT client = {0, 0, 0, 0};
    GetClientRect(outputWindow.windowHandle, &client);
    PaintBlack(client.right, client.bottom);
    ResizeViewport(client.right, client.bottom);
    if (!Init_GL()) return CreationFailed("Init_GL failed.");
    return 1;
}
