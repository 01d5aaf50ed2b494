#include "platform/window_icon.h"

// Shared icons belong to the module: nothing to destroy when the dialog goes.
static void SetIcon(HWND window, HINSTANCE instance, int iconId, WPARAM which, int sizeMetric)
{
    int side = GetSystemMetrics(sizeMetric);
    HANDLE icon = LoadImageA(instance, MAKEINTRESOURCEA(iconId), IMAGE_ICON, side, side, LR_SHARED);
    if (icon) SendMessageA(window, WM_SETICON, which, (LPARAM)icon);
}

void SetProgramIcon(HWND window, HINSTANCE instance, int iconId)
{
    SetIcon(window, instance, iconId, ICON_BIG, SM_CXICON);
    SetIcon(window, instance, iconId, ICON_SMALL, SM_CXSMICON);
}
