#include "app/file_pickers.h"

#include <string.h>

#include "app/app_settings.h"
#include "resources/resource_ids.h"
#include "app/text_fields.h"
#include "app/dialog_fields.h"
#include "app/message_box.h"
#include "image/format_table.h"

// The Open filter lists what the format table reads; made once, on first use.
static const char* OpenFileFilter(void)
{
    static char filter[1024];
    if (!filter[0] && !BuildOpenFilter(filter, sizeof filter)) memcpy(filter, "All files (*.*)\0*.*\0", 21);
    return filter;
}

// The output's format follows its name: a name ending in .png is written as PNG.
static const char saveFileFilter[] = "Bitmap files (*.bmp)\0*.bmp\0PNG files (*.png)\0*.png\0";

static const DWORD openFlags =
    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;

int RunFilePicker(OPENFILENAMEA* request, int save, const char* failureText)
{
    BOOL picked = save ? GetSaveFileNameA(request) : GetOpenFileNameA(request);
    if (!picked) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) ShowMessage(failureText, "Error", MB_ICONWARNING);
        return 0;
    }
    // The buffers hold up to 259 characters; the settings fields only 255.
    int tooLong = strlen(request->lpstrFile) >= FIELD_SIZE;
    if (request->lpstrFileTitle != nullptr && strlen(request->lpstrFileTitle) >= FIELD_SIZE) tooLong = 1;
    if (tooLong) {
        ShowMessage(failureText, "Error", MB_ICONWARNING);
        return 0;
    }
    return 1;
}

void InitPickerRequest(OPENFILENAMEA* request, HWND dialog, const char* folder, char* file, DWORD fileSize)
{
    SetCurrentDirectoryA(folder);
    memset(request, 0, sizeof *request);
    request->lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request->hwndOwner = dialog;
    request->lpstrFilter = OpenFileFilter();
    request->nFilterIndex = 1;
    request->lpstrFile = file;
    request->nMaxFile = fileSize;
    request->lpstrInitialDir = folder;
    request->lpstrTitle = "Change File";
    request->Flags = openFlags;
}

int ChangeFaceFile(HWND dialog, int index)
{
    if (index < 0 || index > 5) return 0;
    char file[MAX_PATH] = "Untitled";
    OPENFILENAMEA request;
    InitPickerRequest(&request, dialog, appSettings->faceDir, file, sizeof file);
    if (!RunFilePicker(&request, 0, "There was an error opening the file.")) return 0;
    // A folder too long for its field keeps the field's old value (the picker
    // takes up to 259 characters, a field 255).
    (void)StorePickedFolder(appSettings->faceDir, file);
    return SetFaceFile(dialog, index, file);
}

int SetFaceFile(HWND dialog, int index, const char* file)
{
    if (index < 0 || index > 5 || !StoreFieldText(appSettings->facePaths[index], file)) return 0;
    // Paths typed into the other face fields meanwhile survive the refill;
    // one too long to keep is named before the refill replaces it.
    (void)TakeTooLongText(nullptr, 0);  // forgets a refusal of an earlier read
    for (int face = 0; face < 6; ++face) {
        if (face != index) (void)ReadFieldControl(dialog, IDC_FACE_FRONT + face, appSettings->facePaths[face]);
    }
    // An empty number field stops the reading with its default stored; the
    // refill shows the stored values, and the pick has succeeded all the same.
    (void)ReadOutputOptions(dialog);
    (void)RefuseTooLongText();  // the message is all a refusal does here
    (void)FillDialogFields(dialog);
    return 1;
}

int ChooseOutputFile(HWND dialog)
{
    char file[FIELD_SIZE] = "Untitled";
    OPENFILENAMEA request;
    InitPickerRequest(&request, dialog, appSettings->saveDir, file, sizeof file);
    request.lpstrFilter = saveFileFilter;
    request.lpstrDefExt = "bmp";
    // A Save As dialog cannot take OFN_FILEMUSTEXIST, the documentation says.
    request.Flags = (request.Flags & ~(DWORD)OFN_FILEMUSTEXIST) | OFN_OVERWRITEPROMPT;
    if (!RunFilePicker(&request, 1, "There was an error saving the file.")) return 0;
    // The buffer is a field's size, so the path fits; a folder too long for
    // its field keeps the old one.
    (void)StorePickedFolder(appSettings->saveDir, file);
    (void)StoreFieldText(appSettings->outputPath, file);
    (void)FillDialogFields(dialog);  // fails only without a dialog
    return 1;
}
