// The user's folders, for a program installed where the user may not write.
#pragma once

#include "platform/win32_api.h"

// 1 when the user may create files in the folder, 0 otherwise (also when
// the folder does not exist).
int FolderWritable(const char* folder);
// The user's home folder in buffer (size bytes, with its terminating zero);
// its length, or 0 when there is none or it does not fit.
DWORD GetHomeFolder(char* buffer, DWORD size);
