// The program's own folder, computed once at start-up; the defaults of every
// folder and of the output path start from it.
#pragma once

// Fills folder (256 bytes) with the folder part of programPath, ending in
// "/"; an absolute path keeps its root, so "/prog" gives "/".
void ProgramFolderOf(const char* programPath, char* folder);
// Fills startupDir from the program's path, or from the current directory
// when the path cannot be had.
void InitStartupDir(void);
