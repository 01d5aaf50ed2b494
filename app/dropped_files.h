// Face files dropped on the main dialog (WM_DROPFILES).
#pragma once

#include "platform/win32_api.h"

// One file dropped on a face field becomes that face, as Change File would
// make it; dropped anywhere else it names a set, which is loaded as Autoload
// loads a picked file. Several files at once fill the faces their tags name
// (_FR. ... _BT., in any case), each face at most once. Releases the drop;
// 1 when face paths changed. Nothing is generated.
int DropFaceFiles(HWND dialog, HDROP drop);
