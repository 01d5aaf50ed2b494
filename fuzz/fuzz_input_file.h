// What the PSD, PNM and dispatch fuzz targets share: the one input file of
// the process (loaders read files), the record checks every load promises,
// and the skip of PNM headers that rightly ask for huge images.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "image/image_record.h"
#include "image/pnm_loader.h"

namespace fuzz_input {

// One path per process and extension, removed when the process ends.
inline const char* InputPath(const std::string& extension)
{
    static std::string paths[16];
    static std::string extensions[16];
    static int count = 0;
    for (int i = 0; i < count; ++i)
        if (extensions[i] == extension) return paths[i].c_str();
    if (count == 16) abort();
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

// A PNM raster shorter than its image loads by design (the rest is zero),
// so a few bytes may rightly ask for gigabytes; such headers are skipped to
// stay within the fuzzer's memory limit. The header is read by the loader's
// own code, so nothing else is skipped.
inline bool PnmAsksForHugeImage(const char* path)
{
    PnmLoader probe;
    if (!probe.ReadWholeFile(path) || probe.size < 2 || probe.data[0] != 'P') return false;
    int kind = probe.data[1] - '0';
    if (kind < 1 || kind > 6) return false;
    probe.position = 2;
    if (!probe.ReadHeader(kind != 1 && kind != 4, kind == 3 || kind == 6 ? 3 : 1)) return false;
    return (uint64_t)probe.width * (uint64_t)probe.height * 4 > (64u << 20);
}

}  // namespace fuzz_input
