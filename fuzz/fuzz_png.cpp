// Feeds arbitrary bytes to the PNG loader through its file buffer, as Load
// does after reading the file.
#include "fuzz_input_file.h"
#include "image/png_loader.h"

// A header that asks for more than the fuzzer's memory allows is skipped:
// such files rightly take an image-sized buffer before the image data is
// found short. The header is the first chunk, at a fixed place.
static bool AsksForHugeImage(const uint8_t* data, size_t size)
{
    if (size < 24) return false;
    auto u32 = [&](size_t at) {
        return (uint64_t)data[at] << 24 | (uint64_t)data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
    };
    return u32(16) * u32(20) * 4 > (64u << 20);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (AsksForHugeImage(data, size)) return 0;
    PngLoader loader;
    if (!fuzz_input::FillBuffer(&loader, data, size)) return 0;
    ImageRecord image = {};
    int result = loader.Decode(&image);
    fuzz_input::Check(loader.data == nullptr);
    fuzz_input::CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
