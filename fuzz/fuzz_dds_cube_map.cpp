// Feeds arbitrary bytes to the DDS cube-map splitter through a file, as
// lumivex-cli's --cubemap reads one, and checks what it promises: six
// faces, or none at all with a reason.
#include <stdio.h>

#include "fuzz_input_file.h"
#include "image/dds_cube_map.h"

using namespace fuzz_input;

// Uncompressed faces may claim huge sizes and still find their bytes short;
// the header is skipped when six faces would exceed the fuzzer's memory.
static bool AsksForHugeFaces(const uint8_t* data, size_t size)
{
    if (size < 128) return false;
    auto u32 = [&](size_t at) {
        return (uint64_t)data[at] | (uint64_t)data[at + 1] << 8 | (uint64_t)data[at + 2] << 16 |
               (uint64_t)data[at + 3] << 24;
    };
    return u32(12) * u32(16) * 6 * 4 > (64u << 20);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (AsksForHugeFaces(data, size)) return 0;
    const char* path = InputPath("dds");
    if (!WriteInput(path, data, size)) return 0;
    ImageRecord faces[6] = {};
    const char* reason = nullptr;
    int result = LoadDdsCubeMap(path, faces, &reason);
    remove(path);
    Check(reason != nullptr);
    for (const ImageRecord& face : faces) {
        CheckRecord(face, result);
        Check(result ? face.pixels != nullptr : face.pixels == nullptr);
    }
    for (ImageRecord& face : faces) ReleaseImage(&face);
    return 0;
}
