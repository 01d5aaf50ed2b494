/*
 * Follows links one readlink at a time, so a last name that does not exist still comes back as a
 * path. FinalLinkTarget holds one heap string, replaced at each hop by the one JoinToFolderOf
 * builds, and asks OwnDescriptorNamed before each hop whether to stop there.
 */
#include "platform/linux/kernel_link_target.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// A relative link is read from the folder of the link itself.
static char* JoinToFolderOf(const char* link, const char* target)
{
    const char* slash = strrchr(link, '/');
    // Link "/a/b" with target "c" keeps the 3 characters "/a/" and gives "/a/c"; an absolute
    // target keeps none.
    size_t folder = (target[0] == '/' || !slash) ? 0 : (size_t)(slash - link) + 1;
    size_t length = folder + strlen(target) + 1;
    char* joined = static_cast<char*>(malloc(length));
    if (!joined) return nullptr;
    memcpy(joined, link, folder);
    memcpy(joined + folder, target, strlen(target) + 1);
    return joined;
}

// The number after prefix when path is prefix and digits only, or -1.
static int NumberAfter(const char* path, const char* prefix)
{
    size_t length = strlen(prefix);
    if (strncmp(path, prefix, length) != 0) return -1;
    const char* digits = path + length;
    long value = 0;
    if (!*digits) return -1;
    for (const char* c = digits; *c; ++c) {
        // Testing value before it is multiplied stops a long run of digits from growing it without
        // bound.
        if (*c < '0' || *c > '9' || value > INT_MAX / 10) return -1;
        value = value * 10 + (*c - '0');
    }
    return value <= INT_MAX ? (int)value : -1;
}

int OwnDescriptorNamed(const char* path)
{
    static const struct {
        const char* name;
        int descriptor;
    } kStreams[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
    for (const auto& stream : kStreams)
        if (strcmp(path, stream.name) == 0) return stream.descriptor;
    char own[40];
    // The numbered /proc form counts for this process's id alone; another process's descriptors
    // give -1.
    snprintf(own, sizeof own, "/proc/%d/fd/", (int)getpid());
    const char* const prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/", own};
    for (const char* prefix : prefixes) {
        int descriptor = NumberAfter(path, prefix);
        if (descriptor >= 0) return descriptor;
    }
    return -1;
}

char* FinalLinkTarget(const char* path)
{
    char* current = strdup(path);
    // The kernel's own bound on links followed in one lookup.
    for (int hops = 0; current && hops < 40; ++hops) {
        if (OwnDescriptorNamed(current) >= 0) return current;
        struct stat info;
        // A failed lstat ends the walk too, and the missing file's name is the result.
        if (lstat(current, &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        // readlink writes no ending zero, so one byte is held back for it.
        ssize_t length = readlink(current, target, sizeof target - 1);
        if (length <= 0) return current;
        target[length] = 0;
        char* next = JoinToFolderOf(current, target);
        free(current);
        current = next;
    }
    // Null here means memory ran out; otherwise the hops did, and errno is set after free so that
    // free cannot change it.
    if (current) {
        free(current);
        errno = ELOOP;
    }
    return nullptr;
}
