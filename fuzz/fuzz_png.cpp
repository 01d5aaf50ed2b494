// Feeds arbitrary bytes to the PNG loader through its file buffer, as Load
// does after reading the file. Headers past the fuzzers' lowered size limit
// are refused by the loader before any image-sized buffer is taken.
#include "fuzz_input_file.h"
#include "image/png_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PngLoader loader;
    if (!fuzz_input::FillBuffer(&loader, data, size)) return 0;
    ImageRecord image = {};
    int result = loader.Decode(&image);
    fuzz_input::Check(loader.data == nullptr);
    fuzz_input::CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
