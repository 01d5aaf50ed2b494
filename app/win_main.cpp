#include <new>

#include "app/app_settings.h"
#include "app/dialog_ids.h"
#include "app/main_dialog.h"
#include "app/startup_dir.h"
#include "render/output_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)previous;
    (void)commandLine;
    (void)showCommand;
    InitStartupDir();
    appInstance = instance;
    if (!RegisterOutputWindowClass()) {
        ShowMessage("Failed to register OpenGL window.", "Error", MB_ICONWARNING);
        return 0;
    }
    appSettings = new (std::nothrow) AppSettings;
    if (appSettings == nullptr) return 0;
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), GetDesktopWindow(),
                    MainDialogProc, 0);
    delete appSettings;
    appSettings = nullptr;
    return 0;
}
