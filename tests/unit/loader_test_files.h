// Files for the loader tests: fixture bytes, temporary files named with the
// extension a loader needs, and the record checks every loader shares.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image/image_record.h"

namespace loader_files {

using Bytes = std::vector<unsigned char>;

inline Bytes ReadFixture(const std::string& path)
{
    Bytes bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return bytes;
    unsigned char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(file);
    return bytes;
}

inline std::string DataPath(const std::string& relative) { return std::string(LUMIVEX_TEST_DATA) + "/" + relative; }

// A file in the temporary folder, removed when the object goes.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& name)
    {
        static int serial = 0;
        const char* folder = getenv("TMPDIR");
        path = std::string(folder && folder[0] ? folder : "/tmp") + "/lumivex-" + std::to_string(getpid()) + "-" +
               std::to_string(serial++) + "-" + name;
    }
    ~TempFile() { unlink(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const char* Write(const Bytes& bytes) const
    {
        FILE* file = fopen(path.c_str(), "wb");
        if (file) {
            if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        return path.c_str();
    }
    const char* Write(const std::string& text) const { return Write(Bytes(text.begin(), text.end())); }
    // For files in a folder made under a TempFile's name.
    static void WriteAt(const std::string& where, const std::string& text)
    {
        FILE* file = fopen(where.c_str(), "wb");
        if (!file) return;
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
};

// What every successful load must leave in the record.
inline void ExpectLoadedRecord(const ImageRecord& image, int32_t width, int32_t height)
{
    EXPECT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.bitmap, nullptr);
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.bitsPerPixel, 32);
    EXPECT_EQ(image.stride, width * 4);
    EXPECT_EQ(image.byteSize, (uint32_t)(width * height * 4));
    EXPECT_EQ(image.bottomUp, 0);
}

inline Bytes PixelBytes(const ImageRecord& image)
{
    if (!image.pixels) return Bytes();
    return Bytes(image.pixels, image.pixels + image.byteSize);
}

inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// RGBA pixels from R, G, B triples, all opaque.
inline Bytes Opaque(const Bytes& rgb)
{
    Bytes rgba;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    return rgba;
}

inline Bytes OpaqueGrey(const Bytes& grey)
{
    Bytes rgba;
    for (unsigned char v : grey) rgba.insert(rgba.end(), {v, v, v, 255});
    return rgba;
}

// Entries of /proc/self/fd: the same before and after a load means the
// load closed everything it opened.
inline int OpenFileCount()
{
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return -1;
    int count = 0;
    while (readdir(folder)) ++count;
    closedir(folder);
    return count;
}

}  // namespace loader_files
