#include "app/autoload.h"

#include <stdio.h>
#include <string.h>

#include "app/app_settings.h"
#include "app/file_pickers.h"
#include "app/main_dialog.h"
#include "app/text_fields.h"
#include "render/autoload_names.h"

int FileExists(const char* path)
{
    if (path == nullptr) return 0;
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
    return 1;
}

static int PickAutoloadFile(HWND dialog)
{
    SetCurrentDirectoryA(appSettings->autoloadDir);
    char file[MAX_PATH] = {0}, title[MAX_PATH] = {0};
    StoreFieldText(file, appSettings->autoloadName);
    OPENFILENAMEA request;
    memset(&request, 0, sizeof request);
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = dialog;
    request.lpstrFilter = openFileFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = sizeof title;
    request.lpstrInitialDir = appSettings->autoloadDir;
    request.lpstrTitle = "AutoLoad Files";
    request.Flags =
        OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!RunFilePicker(&request, 0, "There was an error opening the file.")) return 0;
    StoreCurrentDir(appSettings->autoloadDir);
    StoreFieldText(appSettings->autoloadName, title);
    return 1;
}

// Shows which composed path is missing, as much of it as the message holds.
static void ReportMissing(const char* path)
{
    char text[FIELD_SIZE + 32];
    snprintf(text, sizeof text, "File not found:\n%.*s", FIELD_SIZE - 1, path);
    ShowMessage(text, "Warning", MB_ICONWARNING);
}

int AutoloadFaces(HWND dialog)
{
    if (!PickAutoloadFile(dialog)) return 0;
    if (strlen(appSettings->autoloadName) < 8) {
        ShowMessage("No files found.", "Warning", MB_ICONWARNING);
        return 0;
    }
    char paths[6][FIELD_SIZE];
    for (int face = 0; face < 6; ++face) {
        char composed[2 * FIELD_SIZE];
        int fits = ComposeAutoloadPath(appSettings->autoloadDir, appSettings->autoloadName, face,
                                       composed, sizeof composed);
        if (!fits || !StoreFieldText(paths[face], composed) || !FileExists(paths[face])) {
            ReportMissing(composed);
            return 0;
        }
    }
    memcpy(appSettings->facePaths, paths, sizeof paths);
    ReadOutputOptions(dialog);
    FillDialogFields(dialog);
    return 1;
}
