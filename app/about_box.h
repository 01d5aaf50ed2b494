// The About box: the logo and the program's name, closed with OK.
#pragma once

#include "platform/win32_api.h"

void ShowAboutBox(HWND owner);
