// Copying between the main dialog's controls and AppSettings.
#pragma once

#include <stddef.h>

#include "platform/win32_api.h"

[[nodiscard]] int FillDialogFields(HWND dialog);
// Reads the numbers (clamped), the output path and the six face paths; stops
// early, with the empty field reset to its default, at an empty number field.
[[nodiscard]] int ReadDialogFields(HWND dialog);
// The same without the face paths, for the pickers that just changed them.
[[nodiscard]] int ReadOutputOptions(HWND dialog);
// Reads one text control into a 256-byte field; too long a text is refused
// and the field keeps its value. 1 when stored.
[[nodiscard]] int ReadFieldControl(HWND dialog, int id, char* field);
// How much of a refused text its message shows.
#define TOO_LONG_SHOWN 40
// 1 when a text was refused since the last call, with its first
// TOO_LONG_SHOWN characters in start; forgets it either way.
[[nodiscard]] int TakeTooLongText(char* start, size_t size);
// Shows "Path too long:" with the start of a text refused since the last
// call; 1 when there was one (the caller then stops).
[[nodiscard]] int RefuseTooLongText(void);
