// The program's own folder, computed once at start-up; the defaults of every
// folder and of the output path start from it.
#pragma once

#include "platform/win32_api.h"

// Fills folder (256 bytes) with the folder part of programPath, ending in
// "/"; an absolute path keeps its root, so "/prog" gives "/".
void ProgramFolderOf(const char* programPath, char* folder);
// The folder from the program's path and the length GetModuleFileNameA gave;
// the current directory when that length is 0 (or the path was cut).
void StartupDirFrom(const char* programPath, DWORD length, char* folder);
// An installed copy lives in a folder the user may not write (/usr/bin):
// its first Generate would fail there. Such a folder is replaced by the
// current directory when the user may write that, else by the home folder;
// a writable folder (a copy run from its build folder) stays.
void WritableStartupDir(char* folder);
// Fills startupDir from the program's path, or from the current directory
// when the path cannot be had, then makes sure it is one the user may write;
// an installed copy starts in the user's folder instead (installed_copy_folder.h).
void InitStartupDir(void);
