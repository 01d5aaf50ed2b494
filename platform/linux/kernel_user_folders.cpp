// The user's folders from the kernel's access check and the account's home.
#include "platform/user_folders.h"

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int FolderWritable(const char* folder)
{
    struct stat info;
    if (!folder || !folder[0] || stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
    // Writing and searching are both needed to create a file there.
    return access(folder, W_OK | X_OK) == 0;
}

// $HOME first, as every program of the session uses it; the account's entry
// when it is unset.
DWORD GetHomeFolder(char* buffer, DWORD size)
{
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    const char* home = getenv("HOME");
    if (!home || home[0] != '/') {
        const struct passwd* account = getpwuid(getuid());
        home = account ? account->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return 0;
    size_t length = strlen(home);
    if (length >= size) return 0;
    memcpy(buffer, home, length + 1);
    return (DWORD)length;
}
