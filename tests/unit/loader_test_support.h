// Helpers shared by the loader tests: source pictures (binary PPM), files
// written from bytes built in a test, and records compared with pictures.
// Fixture paths and bytes come from loader_test_files.h.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image/image_record.h"
#include "image/load_image_file.h"
#include "tests/unit/loader_test_files.h"

namespace loader_test {

struct Picture {
    int width = 0;
    int height = 0;
    int maxValue = 0;
    std::vector<uint8_t> rgb;  // top row first
};

using loader_files::DataPath;
using loader_files::ReadFixture;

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

// A file holding bytes, named so that the dispatch by extension picks a loader.
// The process id keeps tests that run in parallel off each other's files.
inline std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = ::testing::TempDir() + "lumivex_" + std::to_string(getpid()) + "_" + name;
    FILE* file = fopen(path.c_str(), "wb");
    EXPECT_TRUE(file != nullptr) << path;
    if (!file) return path;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return path;
}

inline uint8_t SameSample(uint8_t v) { return v; }

// Checks the record invariants of a loaded image and its pixels against the
// picture, each sample of the picture passed through expect first.
inline void ExpectRecordShows(const ImageRecord& record, const Picture& picture,
                              uint8_t (*expect)(uint8_t) = SameSample)
{
    ASSERT_FALSE(picture.rgb.empty());
    ASSERT_EQ(record.width, picture.width);
    ASSERT_EQ(record.height, picture.height);
    ASSERT_NE(record.pixels, nullptr);
    EXPECT_EQ(record.bitsPerPixel, 32);
    EXPECT_EQ(record.stride, picture.width * 4);
    EXPECT_EQ(record.byteSize, (uint32_t)(picture.width * picture.height * 4));
    EXPECT_EQ(record.bottomUp, 0);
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

inline void PutU16LE(std::vector<uint8_t>* bytes, uint32_t value)
{
    bytes->push_back((uint8_t)value);
    bytes->push_back((uint8_t)(value >> 8));
}

inline void PutU32LE(std::vector<uint8_t>* bytes, uint32_t value)
{
    PutU16LE(bytes, value & 0xFFFF);
    PutU16LE(bytes, value >> 16);
}

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

struct ByteCase {
    const char* why;
    std::vector<uint8_t> file;
    int result;
    int width;
    int height;
    std::vector<uint8_t> rgba;  // expected pixels when result is 1
};

// Loads the bytes through the dispatch under fileName and checks the outcome.
inline void RunByteCase(const ByteCase& c, const char* fileName)
{
    SCOPED_TRACE(c.why);
    ImageRecord record = {};
    int result = LoadImageFile(WriteTempFile(fileName, c.file).c_str(), &record);
    EXPECT_EQ(result, c.result);
    if (result == 1) {
        EXPECT_EQ(record.width, c.width);
        EXPECT_EQ(record.height, c.height);
        EXPECT_EQ(record.byteSize, c.rgba.size());
        EXPECT_EQ(record.bottomUp, 0);
        if (!c.rgba.empty()) {
            ASSERT_NE(record.pixels, nullptr);
            EXPECT_EQ(std::vector<uint8_t>(record.pixels, record.pixels + record.byteSize), c.rgba);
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
