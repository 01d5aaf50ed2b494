/*
 * Reads the display's size through a DC and uses it to place one window over the middle of
 * another.
 */
#include "app/centered_position.h"
#include "app/window_placement.h"

void GetDisplaySize(HWND window, int* width, int* height)
{
    *width = 0;
    *height = 0;
    HDC dc = GetDC(window);
    if (dc == nullptr) return;
    *width = GetDeviceCaps(dc, HORZRES);
    *height = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(window, dc);
}

int CenterWindow(HWND window, HWND over)
{
    if (window == nullptr || over == nullptr) return 0;
    RECT outer = {0, 0, 0, 0}, target = {0, 0, 0, 0};
    GetWindowRect(window, &outer);
    GetWindowRect(over, &target);
    // Window rectangles include the frame and are in screen coordinates, as the position of a
    // top-level window is.
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    int screenWidth = 0, screenHeight = 0;
    GetDisplaySize(window, &screenWidth, &screenHeight);
    int x = CenteredPosition(target.left, target.right - target.left, width, screenWidth);
    int y = CenteredPosition(target.top, target.bottom - target.top, height, screenHeight);
    // The flags make the call ignore the zero size and the null order argument.
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
