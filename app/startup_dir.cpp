#include "app/startup_dir.h"

#include <string.h>

#include "app/app_settings.h"
#include "app/installed_copy_folder.h"
#include "app/text_fields.h"
#include "platform/path_separator.h"
#include "platform/user_folders.h"

// Appends piece and a separator when both fit; a folder that cannot be stored whole
// is left as far as it got.
static void AppendPiece(char* folder, const char* piece, size_t pieceLength)
{
    size_t length = strlen(folder);
    if (length + pieceLength + 1 >= FIELD_SIZE) return;
    memcpy(folder + length, piece, pieceLength);
    folder[length + pieceLength] = PATH_SEPARATOR;
    folder[length + pieceLength + 1] = 0;
}

void ProgramFolderOf(const char* programPath, char* folder)
{
    memset(folder, 0, FIELD_SIZE);
    if (programPath[0] == PATH_SEPARATOR) folder[0] = PATH_SEPARATOR;
    // Empty pieces are skipped, as a tokenizer on the separator does; the last piece is
    // the program's own file name and is dropped.
    const char* piece = programPath;
    for (;;) {
        while (*piece == PATH_SEPARATOR) ++piece;
        if (*piece == 0) break;
        const char* end = strchr(piece, PATH_SEPARATOR);
        if (end == nullptr) break;
        const char* next = end;
        while (*next == PATH_SEPARATOR) ++next;
        if (*next == 0) break;
        AppendPiece(folder, piece, static_cast<size_t>(end - piece));
        piece = next;
    }
}

void StartupDirFrom(const char* programPath, DWORD length, char* folder)
{
    memset(folder, 0, FIELD_SIZE);
    // A path that filled the whole buffer may have been cut: not trusted.
    if (length > 0 && length < FIELD_SIZE) {
        ProgramFolderOf(programPath, folder);
    } else if (GetCurrentDirectoryA(FIELD_SIZE, folder) >= FIELD_SIZE) {
        folder[0] = 0;
    }
    EndWithSlash(folder);
}

// Stores folder (ending in a separator) in out when it fits and the user may write
// there; 1 or 0.
static int TakeWritable(const char* folder, DWORD length, char* out)
{
    if (length == 0 || length >= FIELD_SIZE - 1 || !FolderWritable(folder)) return 0;
    memcpy(out, folder, length + 1);
    EndWithSlash(out);
    return 1;
}

void WritableStartupDir(char* folder)
{
    if (FolderWritable(folder)) return;
    char candidate[FIELD_SIZE] = {0};
    DWORD length = GetCurrentDirectoryA(FIELD_SIZE, candidate);
    if (TakeWritable(candidate, length, folder)) return;
    memset(candidate, 0, sizeof candidate);
    length = GetHomeFolder(candidate, FIELD_SIZE);
    TakeWritable(candidate, length, folder);
}

void InitStartupDir(void)
{
    char programPath[FIELD_SIZE] = {0};
    DWORD length = GetModuleFileNameA(nullptr, programPath, FIELD_SIZE);
    StartupDirFrom(programPath, length, startupDir);
    if (length > 0 && length < FIELD_SIZE && InstalledCopyStartupDir(programPath, startupDir)) return;
    WritableStartupDir(startupDir);
}
