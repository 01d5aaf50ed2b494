// What the fuzz targets share: the one input file of the process (loaders
// read files), the input put straight into a loader's file buffer (which is
// what Load does after reading the file), and the record checks every load
// promises.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "image/file_buffer.h"
#include "image/image_limits.h"
#include "image/image_record.h"

namespace fuzz_input {

// Every header reaches its loader; the size limit, lowered to 256 K pixels
// (1 MB decoded), keeps each run within the fuzzer's memory and quick (a
// file may rightly ask for a black picture of the largest size), while
// headers past it meet the very check that refuses them in the programs.
// The *_at_limit targets keep the programs' own limit instead, so a small
// input that takes seconds or gigabytes at 16384 x 16384 is a finding
// (the campaign runs them with a time limit per input).
const int64_t kFuzzPixelLimit = 256LL << 10;

}  // namespace fuzz_input

// Each target is one translation unit, so this runs once per fuzzer.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
#ifndef LUMIVEX_FUZZ_AT_LIMIT
    LowerImagePixelLimit(fuzz_input::kFuzzPixelLimit);
#endif
    return 0;
}

namespace fuzz_input {

// One path per process and extension, removed when the process ends. Room
// for every extension a target picks (the dispatch target picks 17).
const int kMostExtensions = 32;

inline const char* InputPath(const std::string& extension)
{
    static std::string paths[kMostExtensions];
    static std::string extensions[kMostExtensions];
    static int count = 0;
    for (int i = 0; i < count; ++i)
        if (extensions[i] == extension) return paths[i].c_str();
    if (count == kMostExtensions) abort();
    const char* folder = getenv("TMPDIR");
    std::string base = std::string(folder && folder[0] ? folder : "/tmp") + "/lumivex-fuzz-" + std::to_string(getpid());
    extensions[count] = extension;
    paths[count] = extension.empty() ? base : base + "." + extension;
    if (count == 0)
        atexit([] {
            for (int i = 0; i < count; ++i) unlink(paths[i].c_str());
        });
    return paths[count++].c_str();
}

inline bool WriteInput(const char* path, const uint8_t* data, size_t size)
{
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    bool ok = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

// No file is written, so every run is quick; false when the bytes cannot be held.
inline bool FillBuffer(FileBuffer* buffer, const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX) return false;
    buffer->data = static_cast<unsigned char*>(malloc(size ? size : 1));
    if (!buffer->data) return false;
    if (size) memcpy(buffer->data, data, size);
    buffer->size = (uint32_t)size;
    return true;
}

inline void Check(bool ok)
{
    if (!ok) abort();
}

// A load gives an opaque, packed 32-bit image, or nothing at all.
inline void CheckRecord(const ImageRecord& image, int result)
{
    if (result && image.pixels) {
        Check(image.width > 0 && image.height > 0 && image.bitsPerPixel == 32 && image.bottomUp == 0);
        Check(image.stride == image.width * 4 && (uint64_t)image.byteSize == (uint64_t)image.stride * image.height);
        for (uint32_t i = 3; i < image.byteSize; i += 4) Check(image.pixels[i] == 255);
    } else {
        Check(image.pixels == nullptr && image.byteSize == 0);
    }
}

// One run of a loader that parses its own file buffer: the bytes put where
// Load would have read them, decoded, and the promises of a load checked.
template <typename Loader>
inline int DecodeFromBuffer(const uint8_t* data, size_t size)
{
    Loader loader;
    if (!FillBuffer(&loader, data, size)) return 0;
    ImageRecord image = {};
    int result = loader.Decode(&image);
    Check(loader.data == nullptr);  // the bytes never outlive the load
    CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}

}  // namespace fuzz_input
