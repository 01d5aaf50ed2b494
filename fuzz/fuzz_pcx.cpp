// Feeds arbitrary bytes to the PCX loader through its file buffer, as Load
// does after reading the file.
#include <stdlib.h>
#include <string.h>

#include "fuzz_huge_image.h"
#include "fuzz_input_file.h"
#include "image/pcx_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX || fuzz_huge_image::PcxAsksForHugeImage(data, size)) return 0;
    PcxLoader loader;
    loader.data = static_cast<unsigned char*>(malloc(size ? size : 1));
    if (!loader.data) return 0;
    if (size) memcpy(loader.data, data, size);
    loader.size = (uint32_t)size;
    ImageRecord image = {};
    int result = loader.Decode(&image);
    fuzz_input::Check(loader.data == nullptr);
    fuzz_input::CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
