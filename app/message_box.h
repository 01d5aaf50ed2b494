// The one way the program tells its user something: a modal box owned by the
// window with the keyboard focus, with an OK button.
#pragma once

#include "platform/win32_api.h"

// title is "Error" for failures and "Warning" for advisories; icon an MB_ICON value.
void ShowMessage(const char* text, const char* title, UINT icon);
