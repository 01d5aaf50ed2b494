#include "app/installed_copy_folder.h"

#include <string.h>

#include "app/startup_dir.h"
#include "app/text_fields.h"
#include "platform/install_places.h"
#include "platform/user_folders.h"

// Takes candidate (length characters, as the system gave it) into folder
// when it fits with a separator added; 1 or 0.
static int Take(char* candidate, DWORD length, char* folder)
{
    if (length == 0 || length >= FIELD_SIZE - 1) return 0;
    EndWithSlash(candidate);
    memcpy(folder, candidate, strlen(candidate) + 1);
    return 1;
}

int InstalledCopyStartupDir(const char* programPath, char* folder)
{
    if (!InstalledProgram(programPath)) return 0;
    char programFolder[FIELD_SIZE];
    ProgramFolderOf(programPath, programFolder);
    char current[FIELD_SIZE] = {0};
    DWORD length = GetCurrentDirectoryA(FIELD_SIZE, current);
    // Root may write /usr/bin and the program's own folder; nobody wants an
    // output there. Launched from a menu, the current folder is the home.
    if (length > 0 && length < FIELD_SIZE && FolderWritable(current) && !InSystemFolder(current) &&
        !FolderWithin(current, programFolder) && Take(current, length, folder))
        return 1;
    char home[FIELD_SIZE] = {0};
    length = GetHomeFolder(home, FIELD_SIZE);
    return length > 0 && FolderWritable(home) && Take(home, length, folder);
}
