// The program's icon on a dialog's own caption and task-bar button. A
// window class carries an icon, but dialogs share the system's dialog class,
// so each dialog is given the icon when it opens.
#pragma once

#include "platform/win32_api.h"

#if defined(_WIN32)
// Gives window the icon resource iconId of instance, at the system's large
// and small icon sizes; a missing icon leaves the window as it was.
void SetProgramIcon(HWND window, HINSTANCE instance, int iconId);
#else
// FLTK gives every window the first icon the program loads.
inline void SetProgramIcon(HWND, HINSTANCE, int) {}
#endif
