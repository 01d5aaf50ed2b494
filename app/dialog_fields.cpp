// Copying between the main dialog's controls and AppSettings.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/app_settings.h"
#include "resources/resource_ids.h"
#include "app/text_fields.h"
#include "app/dialog_fields.h"
#include "app/message_box.h"
#include "render/output_options.h"

int FillDialogFields(HWND dialog)
{
    if (dialog == nullptr) return 0;
    char number[32];
    snprintf(number, sizeof number, "%d", appSettings->outputWidth);
    SetDlgItemTextA(dialog, IDC_WIDTH, number);
    snprintf(number, sizeof number, "%d", appSettings->outputHeight);
    SetDlgItemTextA(dialog, IDC_HEIGHT, number);
    snprintf(number, sizeof number, "%d", appSettings->tessellation);
    SetDlgItemTextA(dialog, IDC_TESSELLATION, number);
    SetDlgItemTextA(dialog, IDC_OUTPUT_PATH, appSettings->outputPath);
    for (int face = 0; face < 6; ++face)
        SetDlgItemTextA(dialog, IDC_FACE_FRONT + face, appSettings->facePaths[face]);
    if (appSettings->fillCorners == 1)
        SendDlgItemMessageA(dialog, IDC_FILL_CORNERS, BM_SETCHECK, BST_CHECKED, 0);
    else if (appSettings->fillCorners == 0)
        SendDlgItemMessageA(dialog, IDC_FILL_CORNERS, BM_SETCHECK, BST_UNCHECKED, 0);
    return 1;
}

// The start of the first text since the last TakeTooLongText that did not
// fit its field, kept so that the user is told which one was refused.
static char tooLongStart[TOO_LONG_SHOWN + 1];

int ReadFieldControl(HWND dialog, int id, char* field)
{
    // One character more than a field holds tells a text that fits from one
    // the control would otherwise cut to size.
    char text[FIELD_SIZE + 1];
    UINT length = GetDlgItemTextA(dialog, id, text, sizeof text);
    if (length >= FIELD_SIZE) {
        if (!tooLongStart[0]) {
            memcpy(tooLongStart, text, TOO_LONG_SHOWN);
            tooLongStart[TOO_LONG_SHOWN] = 0;
        }
        return 0;
    }
    text[length] = 0;
    return StoreFieldText(field, text);
}

int TakeTooLongText(char* start, size_t size)
{
    int found = tooLongStart[0] != 0;
    if (found && start && size) {
        size_t length = strlen(tooLongStart) < size - 1 ? strlen(tooLongStart) : size - 1;
        memcpy(start, tooLongStart, length);
        start[length] = 0;
    }
    tooLongStart[0] = 0;
    return found;
}

// Reads a number control; 0 when it is empty.
static int ReadNumberControl(HWND dialog, int id, int32_t* value)
{
    char text[128];
    if (GetDlgItemTextA(dialog, id, text, sizeof text) == 0) return 0;
    text[sizeof text - 1] = 0;
    *value = ReadDecimal(text);
    return 1;
}

static int ReadFieldsOnly(HWND dialog, int withFaces)
{
    int32_t width = 0, height = 0, tessellation = 0;
    if (!ReadNumberControl(dialog, IDC_WIDTH, &width)) {
        appSettings->outputWidth = DefaultOutputSize;
        return 0;
    }
    if (!ReadNumberControl(dialog, IDC_HEIGHT, &height)) {
        appSettings->outputHeight = DefaultOutputSize;
        return 0;
    }
    if (!ReadNumberControl(dialog, IDC_TESSELLATION, &tessellation)) {
        appSettings->tessellation = DefaultTessellation;
        return 0;
    }
    (void)ReadFieldControl(dialog, IDC_OUTPUT_PATH, appSettings->outputPath);  // refused: named by the caller
    if (withFaces) {
        // A text too long for its field is refused and named by the caller
        // (RefuseTooLongText); the field keeps its value.
        for (int face = 0; face < 6; ++face)
            (void)ReadFieldControl(dialog, IDC_FACE_FRONT + face, appSettings->facePaths[face]);
    }
    appSettings->outputWidth = ClampOutputSize(width);
    appSettings->outputHeight = ClampOutputSize(height);
    appSettings->tessellation = ClampTessellation(tessellation);
    return 1;
}

// Whatever was stored, an empty field's default included, is what an open
// preview draws with from its next frame.
static int ReadFields(HWND dialog, int withFaces)
{
    int read = ReadFieldsOnly(dialog, withFaces);
    HandSettingsToRender();
    return read;
}

int ReadDialogFields(HWND dialog)
{
    return ReadFields(dialog, 1);
}

int ReadOutputOptions(HWND dialog)
{
    return ReadFields(dialog, 0);
}

int RefuseTooLongText(void)
{
    char start[TOO_LONG_SHOWN + 1];
    if (!TakeTooLongText(start, sizeof start)) return 0;
    char text[TOO_LONG_SHOWN + 32];
    snprintf(text, sizeof text, "Path too long:\n%s...", start);
    ShowMessage(text, "Error", MB_ICONWARNING);
    return 1;
}
