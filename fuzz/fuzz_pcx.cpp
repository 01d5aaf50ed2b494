// Feeds arbitrary bytes to the PCX loader through its file buffer, as Load
// does after reading the file.
#include "fuzz_input_file.h"
#include "image/pcx_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PcxLoader loader;
    if (!fuzz_input::FillBuffer(&loader, data, size)) return 0;
    ImageRecord image = {};
    int result = loader.Decode(&image);
    fuzz_input::Check(loader.data == nullptr);
    fuzz_input::CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
