/*
 * Sets up the program, runs its modal main dialog and frees the settings once the dialog has
 * ended. The start-up folder is found first because the settings' default paths start from it.
 */
#include <new>

#include "app/app_settings.h"
#include "app/main_dialog.h"
#include "app/message_box.h"
#include "app/output_window.h"
#include "app/startup_dir.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)previous;
    (void)commandLine;
    (void)showCommand;
    InitStartupDir();
    // Set before the class registration, which reads it for the window class and its icon.
    appInstance = instance;
    RegisterProgramResources();
    if (!RegisterOutputWindowClass()) {
        ShowMessage("Failed to register OpenGL window.", "Error", MB_ICONWARNING);
        return 0;
    }
    appSettings = new (std::nothrow) AppSettings;
    if (appSettings == nullptr) return 0;
    HandSettingsToRender();
    // The dialog's result is its Quit command's parameter, of no use here.
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), GetDesktopWindow(),
                    MainDialogProc, 0);
    delete appSettings;
    appSettings = nullptr;
    return 0;
}
