// Feeds arbitrary bytes to the TGA loader. The bytes go straight into the
// loader's file buffer, which is what Load does after reading the file, so
// no file is written and every run is quick.
#include "fuzz_input_file.h"
#include "image/tga_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TgaLoader loader;
    if (!fuzz_input::FillBuffer(&loader, data, size)) return 0;
    ImageRecord image = {};
    int result = loader.Decode(&image);
    fuzz_input::Check(loader.data == nullptr);  // the bytes never outlive the load
    fuzz_input::CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
