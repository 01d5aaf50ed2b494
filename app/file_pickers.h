// The "..." buttons: one open-file picker per face and the save-file picker
// for the output, each opening in its own remembered folder.
#pragma once

#include "platform/win32_api.h"

// index in dialog order (Front, Back, Left, Right, Top, Bottom); 1 after a pick.
[[nodiscard]] int ChangeFaceFile(HWND dialog, int index);
// What Change File does with the picked file: that face's path, the other
// face fields and the output options read, the dialog refilled; 1 when stored.
[[nodiscard]] int SetFaceFile(HWND dialog, int index, const char* file);
[[nodiscard]] int ChooseOutputFile(HWND dialog);

// Shared with Autoload. A "Change File" request for an existing face file,
// opening in folder, which also becomes the current folder; file (fileSize
// bytes) receives the pick.
void InitPickerRequest(OPENFILENAMEA* request, HWND dialog, const char* folder, char* file, DWORD fileSize);
// Runs the picker; on failure shows failureText when the name did not fit
// and returns 0. A chosen path too long for a settings field fails the same way.
[[nodiscard]] int RunFilePicker(OPENFILENAMEA* request, int save, const char* failureText);
