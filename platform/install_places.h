// Where installers put programs and where the system keeps its own files:
// an installed copy must not offer to write its output among them.
#pragma once

// 1 when folder is base or lies inside it, compared as the system compares
// folder names (Windows: without regard to case, either separator); a
// trailing separator on either makes no difference.
int FolderWithin(const char* folder, const char* base);
// 1 when folder is one of the system's own folders or lies inside one:
// Linux / itself, /usr, /bin, /sbin, /lib*, /opt, /etc, /boot, /dev, /proc,
// /sys, /run; Windows the Windows folder, the Program Files folders and
// ProgramData.
int InSystemFolder(const char* folder);
// 1 when the program at programPath was installed, not run from the folder
// it was built or unpacked in: it lies in a system folder, or where an
// installer puts a user's own programs (Linux ~/.local, Windows
// %LOCALAPPDATA%\Programs), or (Linux) in the bin folder of a prefix that
// also holds its desktop entry, share/applications/NAME.desktop.
int InstalledProgram(const char* programPath);
