// Helpers shared by the loader tests: fixture paths and bytes, source pictures
// (binary PPM), temporary files written from bytes built in a test, and the
// checks every loaded record must pass.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image/image_record.h"
#include "image/load_image_file.h"
#include "platform/win32_api.h"
#include "tests/unit/scratch_folder.h"

namespace loader_test {

using Bytes = std::vector<uint8_t>;

// ---- Fixtures ---------------------------------------------------------------

inline std::string DataPath(const std::string& relative) { return std::string(LUMIVEX_TEST_DATA) + "/" + relative; }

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

struct Picture {
    int width = 0;
    int height = 0;
    int maxValue = 0;
    std::vector<uint8_t> rgb;  // top row first
};

// Reads the "P6 W H MAXVAL" pictures (MAXVAL below 256, no comments) that the
// fixture scripts and Netpbm write.
inline Picture ReadPpm(const std::string& path)
{
    Picture picture;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return picture;
    if (fscanf(file, "P6 %d %d %d", &picture.width, &picture.height, &picture.maxValue) == 3 &&
        picture.maxValue > 0 && picture.maxValue < 256 && fgetc(file) != EOF) {
        picture.rgb.resize((size_t)picture.width * picture.height * 3);
        if (fread(picture.rgb.data(), 1, picture.rgb.size(), file) != picture.rgb.size()) picture.rgb.clear();
    }
    fclose(file);
    return picture;
}

// ---- Temporary files --------------------------------------------------------

// A file in the temporary folder, named so that the dispatch by extension
// picks a loader, and removed when the object goes. The process id keeps
// tests that run in parallel off each other's files.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& name)
    {
        static int serial = 0;
        path = scratch::TempRoot() + PATH_SEPARATOR_TEXT + "lumivex-" + std::to_string(getpid()) + "-" +
               std::to_string(serial++) + "-" + name;
    }
    ~TempFile() { unlink(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const char* Write(const Bytes& bytes) const
    {
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_TRUE(file != nullptr) << path;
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

// Entries of /proc/self/fd (on Windows the process's handle count): the same
// before and after a load means the load closed everything it opened.
inline int OpenFileCount()
{
#if defined(_WIN32)
    DWORD count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? (int)count : -1;
#else
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return -1;
    int count = 0;
    while (readdir(folder)) ++count;
    closedir(folder);
    return count;
#endif
}

// ---- Building file bytes ----------------------------------------------------

inline void PutU16LE(Bytes* bytes, uint32_t value)
{
    bytes->push_back((uint8_t)value);
    bytes->push_back((uint8_t)(value >> 8));
}

inline void PutU32LE(Bytes* bytes, uint32_t value)
{
    PutU16LE(bytes, value & 0xFFFF);
    PutU16LE(bytes, value >> 16);
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Truncated(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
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
    for (uint8_t v : grey) rgba.insert(rgba.end(), {v, v, v, 255});
    return rgba;
}

// ---- Checking what a load left ----------------------------------------------

// The pixels every successful load leaves: 32-bit rows, top row first.
inline void ExpectRgbaLayout(const ImageRecord& image, int32_t width, int32_t height)
{
    EXPECT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.bitsPerPixel, 32);
    EXPECT_EQ(image.stride, width * 4);
    EXPECT_EQ(image.byteSize, (uint32_t)(width * height * 4));
    EXPECT_EQ(image.bottomUp, 0);
}

// What a loader that decodes into its own buffer leaves: those pixels and no
// bitmap (only BMP files keep the bitmap they were read into).
inline void ExpectLoadedRecord(const ImageRecord& image, int32_t width, int32_t height)
{
    ExpectRgbaLayout(image, width, height);
    EXPECT_EQ(image.bitmap, nullptr);
}

// The R, G, B rows, top first, that LoadImageFile gives of a file; empty
// when it does not load.
inline Bytes LoadedRgb(const std::string& path)
{
    ImageRecord record = {};
    Bytes rgb;
    if (!LoadImageFile(path.c_str(), &record, nullptr)) return rgb;
    for (uint32_t i = 0; i < record.byteSize; i += 4) rgb.insert(rgb.end(), record.pixels + i, record.pixels + i + 3);
    ReleaseImage(&record);
    return rgb;
}

inline Bytes PixelBytes(const ImageRecord& image)
{
    if (!image.pixels) return Bytes();
    return Bytes(image.pixels, image.pixels + image.byteSize);
}

inline uint8_t SameSample(uint8_t v) { return v; }

// Checks the record of a loaded image and its pixels against the picture,
// each sample of the picture passed through expect first.
inline void ExpectRecordShows(const ImageRecord& record, const Picture& picture,
                              uint8_t (*expect)(uint8_t) = SameSample)
{
    ASSERT_FALSE(picture.rgb.empty());
    ExpectRgbaLayout(record, picture.width, picture.height);
    // The pixel walk below relies on the sizes.
    ASSERT_EQ(record.width, picture.width);
    ASSERT_EQ(record.height, picture.height);
    ASSERT_NE(record.pixels, nullptr);
    ASSERT_EQ(record.stride, picture.width * 4);
    int mismatches = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* sample = &picture.rgb[((size_t)y * picture.width + x) * 3];
            const uint8_t want[3] = {expect(sample[0]), expect(sample[1]), expect(sample[2])};
            const uint8_t* got = record.pixels + (size_t)y * record.stride + 4 * x;
            bool same = got[0] == want[0] && got[1] == want[1] && got[2] == want[2] && got[3] == 255;
            if (!same && ++mismatches <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << int(got[0]) << " " << int(got[1])
                              << " " << int(got[2]) << " " << int(got[3]) << ", want " << int(want[0])
                              << " " << int(want[1]) << " " << int(want[2]) << " 255";
        }
    EXPECT_EQ(mismatches, 0);
}

// A file for a table of cases: its bytes, and what loading them must give.
struct ByteCase {
    const char* why;
    Bytes file;
    int result;
    int width;
    int height;
    Bytes rgba;  // expected pixels when result is 1
};

// Loads the bytes through the dispatch under fileName and checks the outcome.
inline void RunByteCase(const ByteCase& c, const char* fileName)
{
    SCOPED_TRACE(c.why);
    TempFile file(fileName);
    ImageRecord record = {};
    int result = LoadImageFile(file.Write(c.file), &record, nullptr);
    EXPECT_EQ(result, c.result);
    if (result == 1) {
        EXPECT_EQ(record.width, c.width);
        EXPECT_EQ(record.height, c.height);
        EXPECT_EQ(record.byteSize, c.rgba.size());
        EXPECT_EQ(record.bottomUp, 0);
        if (!c.rgba.empty()) {
            ASSERT_NE(record.pixels, nullptr);
            EXPECT_EQ(PixelBytes(record), c.rgba);
        } else {
            EXPECT_EQ(record.pixels, nullptr);  // nothing to decode, nothing kept
        }
    } else {
        EXPECT_EQ(record.pixels, nullptr);
        EXPECT_EQ(record.width, 0);
    }
    ReleaseImage(&record);
}

}  // namespace loader_test
