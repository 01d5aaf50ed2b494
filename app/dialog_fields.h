// Copying between the main dialog's controls and AppSettings.
#pragma once

#include "platform/win32_api.h"

int FillDialogFields(HWND dialog);
// Reads the numbers (clamped), the output path and the six face paths; stops
// early, with the empty field reset to its default, at an empty number field.
int ReadDialogFields(HWND dialog);
// The same without the face paths, for the pickers that just changed them.
int ReadOutputOptions(HWND dialog);
// Reads one text control into a 256-byte field; too long a text is refused
// and the field keeps its value. 1 when stored.
int ReadFieldControl(HWND dialog, int id, char* field);
