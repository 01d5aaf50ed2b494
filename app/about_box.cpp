/*
 * Runs the About box as a modal dialog: ShowAboutBox returns once AboutDialogProc ends it, and the
 * owner's handle travels as the init parameter for centring.
 */
#include "app/app_settings.h"
#include "app/about_box.h"
#include "app/window_placement.h"
#include "platform/window_icon.h"
#include "resources/resource_ids.h"

static INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetProgramIcon(dialog, appInstance, IDI_OUTPUT_ICON);
        // Over its owner, the main dialog; where that fails it stays where it opened.
        (void)CenterWindow(dialog, reinterpret_cast<HWND>(lParam));
        return TRUE;
    }
    // Esc and the title bar's close button arrive as IDCANCEL, so both ids must end the dialog.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return TRUE;
    }
    return FALSE;
}

void ShowAboutBox(HWND owner)
{
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(IDD_ABOUT_BOX), owner, AboutDialogProc, reinterpret_cast<LPARAM>(owner));
}
