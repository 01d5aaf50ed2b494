#include "app/main_dialog.h"

// Keeps one axis of a centred window on the screen: the near edge wins when
// the window is larger than the screen.
static int KeepOnScreen(int position, int size, int screenSize)
{
    if (position < 0) return 0;
    if (position + size > screenSize) return screenSize - size;
    return position;
}

int CenterWindow(HWND window, HWND over)
{
    if (window == nullptr || over == nullptr) return 0;
    RECT outer = {0, 0, 0, 0}, target = {0, 0, 0, 0};
    GetWindowRect(window, &outer);
    GetWindowRect(over, &target);
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    int screenWidth = 0, screenHeight = 0;
    HDC dc = GetDC(window);
    if (dc != nullptr) {
        screenWidth = GetDeviceCaps(dc, HORZRES);
        screenHeight = GetDeviceCaps(dc, VERTRES);
        ReleaseDC(window, dc);
    }
    int x = target.left + (target.right - target.left - width) / 2;
    int y = target.top + (target.bottom - target.top - height) / 2;
    x = KeepOnScreen(x, width, screenWidth);
    y = KeepOnScreen(y, height, screenHeight);
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
