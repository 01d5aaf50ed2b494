// An installed copy starts in the user's folder, not among the system's.
#pragma once

// For an installed copy of the program at programPath (InstalledProgram):
// fills folder (256 bytes, ending in a separator) with the current folder
// when the user may write there and it is neither a system folder nor the
// program's own, else with the home folder when the user may write that,
// and returns 1. Returns 0 and leaves folder alone for a copy run from the
// folder it was built or unpacked in, or when neither folder will do.
int InstalledCopyStartupDir(const char* programPath, char* folder);
