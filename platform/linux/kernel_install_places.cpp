/*
 * Judges by path text whether a program sits among installed software. InstalledProgram tries the
 * system folders, then the user's .local, and last the disk for a desktop entry; both folder tests
 * rest on FolderWithin, which compares paths as they are spelled.
 */
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "platform/install_places.h"

// One character is kept, so "/" has length 1, which the callers test for as the root.
static size_t WithoutTrailingSlashes(const char* path)
{
    size_t length = strlen(path);
    while (length > 1 && path[length - 1] == '/') --length;
    return length;
}

int FolderWithin(const char* folder, const char* base)
{
    if (!folder || !base || folder[0] != '/' || base[0] != '/') return 0;
    size_t baseLength = WithoutTrailingSlashes(base), folderLength = WithoutTrailingSlashes(folder);
    if (baseLength == 1) return 1;  // everything lies in /
    if (folderLength < baseLength || strncmp(folder, base, baseLength) != 0) return 0;
    // The character after the shared part must be a slash: "/usr/bin" lies in "/usr", "/usrlocal"
    // does not.
    return folderLength == baseLength || folder[baseLength] == '/';
}

int InSystemFolder(const char* folder)
{
    static const char* const systemFolders[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64",
                                                "/libx32", "/opt", "/etc", "/boot", "/dev", "/proc",
                                                "/sys", "/run"};
    if (!folder || folder[0] != '/') return 0;
    if (WithoutTrailingSlashes(folder) == 1) return 1;  // the root itself, not all beneath it
    for (const char* system : systemFolders) {
        if (FolderWithin(folder, system)) return 1;
    }
    return 0;
}

static int IsFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int InstalledProgram(const char* programPath)
{
    if (!programPath || programPath[0] != '/') return 0;
    std::string path(programPath);
    size_t slash = path.rfind('/');
    // For "/tool" slash is 0, and the folder becomes "/" rather than an empty string.
    std::string folder = path.substr(0, slash ? slash : 1), name = path.substr(slash + 1);
    if (InSystemFolder(folder.c_str())) return 1;
    const char* home = getenv("HOME");
    if (home && home[0] == '/' && FolderWithin(folder.c_str(), (std::string(home) + "/.local").c_str())) return 1;
    // cmake --install, make install or a package into any prefix: PREFIX/bin
    // beside PREFIX/share/applications.
    size_t parent = folder.rfind('/');
    if (name.empty() || folder.compare(parent + 1, std::string::npos, "bin") != 0) return 0;
    // "/srv/app/bin/tool" counts as installed when "/srv/app/share/applications/tool.desktop" is a
    // regular file.
    return IsFile(folder.substr(0, parent) + "/share/applications/" + name + ".desktop");
}
