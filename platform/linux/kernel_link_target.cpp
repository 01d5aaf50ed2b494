#include "platform/linux/kernel_link_target.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// A relative link is read from the folder of the link itself.
static char* JoinToFolderOf(const char* link, const char* target)
{
    const char* slash = strrchr(link, '/');
    size_t folder = (target[0] == '/' || !slash) ? 0 : (size_t)(slash - link) + 1;
    size_t length = folder + strlen(target) + 1;
    char* joined = static_cast<char*>(malloc(length));
    if (!joined) return nullptr;
    memcpy(joined, link, folder);
    memcpy(joined + folder, target, strlen(target) + 1);
    return joined;
}

char* FinalLinkTarget(const char* path)
{
    char* current = strdup(path);
    // The kernel's own bound on links followed in one lookup.
    for (int hops = 0; current && hops < 40; ++hops) {
        struct stat info;
        if (lstat(current, &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        ssize_t length = readlink(current, target, sizeof target - 1);
        if (length <= 0) return current;
        target[length] = 0;
        char* next = JoinToFolderOf(current, target);
        free(current);
        current = next;
    }
    if (current) {
        free(current);
        errno = ELOOP;
    }
    return nullptr;
}
