// The main dialog's procedure: one operation per command.
#pragma once

#include "platform/win32_api.h"

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
