// Feeds arbitrary bytes to the DDS loader through a file, as every load reads
// one, and checks what a load promises about the record.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "image/dds_loader.h"

static const std::string& InputPath()
{
    static const std::string path = "/tmp/fuzz_dds_" + std::to_string(getpid()) + ".dds";
    return path;
}

static uint32_t U32At(const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24; }

// Uncompressed data shorter than its image loads by design, black where the
// data ends, so a small file may rightly ask for an image of gigabytes; such
// headers are skipped to stay within the fuzzer's memory limit. Block data is
// checked against the file before allocating, so DXT headers are never skipped.
static bool AsksForHugeUncompressedImage(const uint8_t* data, size_t size)
{
    if (size < 128 || U32At(data + 84) != 0) return false;
    return (uint64_t)U32At(data + 12) * U32At(data + 16) > (64u << 20);
}

static void Check(bool ok)
{
    if (!ok) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (AsksForHugeUncompressedImage(data, size)) return 0;
    FILE* f = fopen(InputPath().c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    ImageRecord record = {};
    DdsLoader loader;
    int result = loader.Load(InputPath().c_str(), &record);
    remove(InputPath().c_str());  // no file is left behind when the process ends
    Check(loader.data == nullptr);
    if (result) {
        Check(record.pixels && record.width > 0 && record.height > 0 && record.bitsPerPixel == 32);
        Check(record.stride == record.width * 4 && record.byteSize == (uint32_t)record.stride * record.height);
        for (uint32_t i = 3; i < record.byteSize; i += 4) Check(record.pixels[i] == 255);
    } else {
        Check(record.pixels == nullptr && record.width == 0 && record.byteSize == 0);
    }
    ReleaseImage(&record);
    return 0;
}
