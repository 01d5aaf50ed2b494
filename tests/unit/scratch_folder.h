// Scratch folders and files for tests that run on Linux and on Windows:
// std::filesystem stands in for mkdtemp, readdir and rm -rf, and paths are
// joined with the platform's own separator.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/path_separator.h"
#if defined(_WIN32)
#include "platform/win32_api.h"
#else
#include <unistd.h>
#endif

namespace scratch {

// The folder temporary files go to: TMPDIR or /tmp on Linux, the user's
// temporary folder on Windows; without a trailing separator.
inline std::string TempRoot()
{
#if defined(_WIN32)
    std::error_code error;
    std::string root = std::filesystem::temp_directory_path(error).string();
    while (root.size() > 3 && (root.back() == '\\' || root.back() == '/')) root.pop_back();
    return root;
#else
    const char* folder = getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
#endif
}

// A fresh folder nobody else uses, as mkdtemp makes; empty when none could be made.
inline std::string NewFolder(const char* tag)
{
    static unsigned serial;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // create_directory fails on a name that exists, so a clash only costs a retry.
        unsigned long long stamp = (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count();
        std::string candidate = TempRoot() + PATH_SEPARATOR_TEXT + tag + "-" + std::to_string(++serial) + "-" +
                                std::to_string(stamp % 1000000007ull);
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) return candidate;
    }
    return "";
}

// A NewFolder removed with everything in it when the object goes.
struct Folder {
    std::string path;
    explicit Folder(const char* tag = "lumivex") : path(NewFolder(tag)) {}
    ~Folder()
    {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string operator/(const std::string& name) const { return path + PATH_SEPARATOR_TEXT + name; }
};

inline std::string ReadFile(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return "<missing>";
    std::string data;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, n);
    fclose(file);
    return data;
}

inline bool WriteFile(const std::string& path, const std::string& data)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = fwrite(data.data(), 1, data.size(), file) == data.size();
    return fclose(file) == 0 && ok;
}

// The names in a folder, sorted; empty for a missing folder.
inline std::vector<std::string> List(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A path written with "/" in the platform's own separator.
inline std::string Native(const char* path)
{
    std::string text(path);
    for (char& c : text)
        if (c == '/') c = PATH_SEPARATOR;
    return text;
}

// The running program's own file, as the system names it.
inline std::string ProgramPath()
{
    char self[4096] = {0};
#if defined(_WIN32)
    GetModuleFileNameA(nullptr, self, sizeof self);
#else
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) self[0] = 0;
#endif
    return self;
}

inline int MakeFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::create_directory(path, error) ? 0 : -1;
}

}  // namespace scratch
