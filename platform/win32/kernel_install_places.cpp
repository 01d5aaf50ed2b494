// Windows names its own folders in the environment; folder names are
// compared without regard to case, with either separator.
#include <windows.h>

#include <ctype.h>
#include <string.h>

#include "platform/install_places.h"

// Decides whether a folder, or the folder of a program, lies under the system's or installed
// programs' places. Each answer ends in FolderWithin, which compares path text alone: nothing is
// looked up on disk, and ".." is not resolved. The base folders are read from the environment at
// each call, and an unset variable matches nothing.
static int IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

static size_t WithoutTrailingSeparators(const char* path)
{
    size_t length = strlen(path);
    while (length > 1 && IsSeparator(path[length - 1])) --length;
    return length;
}

int FolderWithin(const char* folder, const char* base)
{
    if (!folder || !base || !folder[0] || !base[0]) return 0;
    size_t baseLength = WithoutTrailingSeparators(base), folderLength = WithoutTrailingSeparators(folder);
    if (folderLength < baseLength) return 0;
    for (size_t i = 0; i < baseLength; ++i) {
        char a = folder[i], b = base[i];
        if (IsSeparator(a) && IsSeparator(b)) continue;
        if (tolower((unsigned char)a) != tolower((unsigned char)b)) return 0;
    }
    // A common start is not enough: "C:\Program Files (x86)" matches all 16 characters of
    // "C:\Program Files" but goes on with a space, so it lies outside. The last test is for a base
    // of "\" alone, whose separator is kept.
    return folderLength == baseLength || IsSeparator(folder[baseLength]) || IsSeparator(base[baseLength - 1]);
}

// 1 when folder lies in the folder the environment variable names (with
// suffix appended), 0 also when the variable is unset.
static int WithinNamedFolder(const char* folder, const char* variable, const char* suffix)
{
    char base[MAX_PATH + 16];
    DWORD length = GetEnvironmentVariableA(variable, base, MAX_PATH);
    // Too small a buffer makes the call return the size needed, with no usable text in base.
    if (length == 0 || length >= MAX_PATH) return 0;
    strcat(base, suffix);
    return FolderWithin(folder, base);
}

int InSystemFolder(const char* folder)
{
    static const char* const variables[] = {"SystemRoot", "ProgramFiles", "ProgramFiles(x86)",
                                            "ProgramW6432", "ProgramData"};
    for (const char* variable : variables) {
        if (WithinNamedFolder(folder, variable, "")) return 1;
    }
    return 0;
}

int InstalledProgram(const char* programPath)
{
    if (!programPath || !programPath[0]) return 0;
    char folder[MAX_PATH];
    size_t length = strlen(programPath);
    if (length >= MAX_PATH) return 0;
    memcpy(folder, programPath, length + 1);
    while (length > 0 && !IsSeparator(folder[length - 1])) --length;
    // "C:\Tools\a.exe" leaves "C:\Tools\"; a bare "a.exe" leaves "", which FolderWithin answers
    // with 0.
    folder[length] = 0;
    return InSystemFolder(folder) || WithinNamedFolder(folder, "LOCALAPPDATA", "\\Programs");
}
