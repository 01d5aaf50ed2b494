// The main dialog's procedure: one operation per command.
#include "app/main_dialog.h"

#include <stdio.h>
#include <string.h>

#include "app/app_settings.h"
#include "app/autoload.h"
#include "resources/resource_ids.h"
#include "app/file_pickers.h"
#include "app/generate_output.h"
#include "app/output_window.h"
#include "app/dialog_fields.h"
#include "app/dropped_files.h"
#include "app/window_placement.h"
#include "app/about_box.h"
#include "app/message_box.h"
#include "app/text_fields.h"
#include "platform/regular_file.h"
#include "platform/window_icon.h"
#include "render/render_pass.h"

static int FillCornersChecked(HWND dialog)
{
    return (SendDlgItemMessageA(dialog, IDC_FILL_CORNERS, BM_GETSTATE, 0, 0) & 1) ? 1 : 0;
}

// An output larger than the display would be clipped by the window that
// renders it, so it is refused with both sizes.
static int OutputFitsDisplay(void)
{
    int displayWidth = 0, displayHeight = 0;
    GetDisplaySize(nullptr, &displayWidth, &displayHeight);
    if (appSettings->outputWidth <= displayWidth && appSettings->outputHeight <= displayHeight)
        return 1;
    char text[512];
    snprintf(text, sizeof text,
             "Output dimensions must be less than display dimensions,\nor clipping will occur.\n\n"
             "output dimensions: %d x %d\ndisplay dimensions: %d x %d\n",
             appSettings->outputWidth, appSettings->outputHeight, displayWidth, displayHeight);
    ShowMessage(text, "Warning", MB_ICONWARNING);
    return 0;
}

// Writing over one of the faces would destroy an input: refused before
// anything is loaded or written, whatever name the output reaches it by.
static int OutputIsAFace(void)
{
    for (const char* face : appSettings->facePaths) {
        if (!SameExistingFile(appSettings->outputPath, face)) continue;
        char text[FIELD_SIZE + 64];
        snprintf(text, sizeof text, "The output would overwrite the face:\n%s", face);
        ShowMessage(text, "Error", MB_ICONWARNING);
        return 1;
    }
    return 0;
}

// A typed text too long for its field stops Generate with its message, the
// text left in its control to be shortened: generating with the field's old
// value would overwrite the previous output.
static void GenerateCommand(HWND dialog)
{
    appSettings->fillCorners = FillCornersChecked(dialog);
    (void)TakeTooLongText(nullptr, 0);  // forgets a refusal of an earlier read
    // An empty number field stops the reading with its default stored; the
    // refill below shows the stored values and generation goes on with them.
    (void)ReadDialogFields(dialog);
    if (RefuseTooLongText()) return;
    (void)FillDialogFields(dialog);  // fails only without a dialog
    if (OutputIsAFace()) return;
    // A failure has shown its own message; the dialog goes on either way.
    if (OutputFitsDisplay()) (void)GenerateOutput(nullptr);
}

static INT_PTR DialogCommand(HWND dialog, WPARAM wParam)
{
    int command = LOWORD(wParam);
    if (command >= IDC_CHANGE_FRONT && command <= IDC_CHANGE_BOTTOM) {
        (void)ChangeFaceFile(dialog, command - IDC_CHANGE_FRONT);  // a cancel leaves everything as it was
        return TRUE;
    }
    switch (command) {
    case IDC_GENERATE: GenerateCommand(dialog); return TRUE;
    case IDC_QUIT:
        RequestOutputWindowClose();
        EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return TRUE;
    // Both show their own messages; a cancel or a failure changes nothing.
    case IDC_AUTOLOAD: (void)AutoloadFaces(dialog); return TRUE;
    case IDC_SAVE_TO: (void)ChooseOutputFile(dialog); return TRUE;
    case IDC_ABOUT: ShowAboutBox(dialog); return TRUE;
    case IDC_FILL_CORNERS:
        appSettings->fillCorners = FillCornersChecked(dialog);
        HandSettingsToRender();
        RenderPass();
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (message == WM_INITDIALOG) {
        (void)FillDialogFields(dialog);  // fails only without a dialog
        SetProgramIcon(dialog, appInstance, IDI_OUTPUT_ICON);
        (void)CenterWindow(dialog, GetDesktopWindow());  // the same
        DragAcceptFiles(dialog, TRUE);
        return TRUE;
    }
    if (message == WM_COMMAND) return DialogCommand(dialog, wParam);
    if (message == WM_DROPFILES) {
        DropFaceFiles(dialog, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    }
    return FALSE;
}
