// The main dialog: its procedure and the copying between its controls and
// AppSettings.
#pragma once

#include "platform/win32_api.h"

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int FillDialogFields(HWND dialog);
// Reads the numbers (clamped), the output path and the six face paths; stops
// early, with the empty field reset to its default, at an empty number field.
int ReadDialogFields(HWND dialog);
// The same without the face paths, for the pickers that just changed them.
int ReadOutputOptions(HWND dialog);
// Reads one text control into a 256-byte field; too long a text is refused
// and the field keeps its value. 1 when stored.
int ReadFieldControl(HWND dialog, int id, char* field);
int CenterWindow(HWND window, HWND over);
// The display's size in pixels from window's DC (the screen's for null);
// 0 x 0 when the DC cannot be had.
void GetDisplaySize(HWND window, int* width, int* height);
void ShowAboutBox(HWND owner);
// A modal box owned by the window with the keyboard focus.
void ShowMessage(const char* text, const char* title, UINT icon);
