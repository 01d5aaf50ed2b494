// Feeds arbitrary bytes to the PNM loader through a file and checks what a
// load promises about the record.
#include "fuzz_input_file.h"
#include "image/pnm_loader.h"

using namespace fuzz_input;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = InputPath("pgm");
    if (!WriteInput(path, data, size)) return 0;
    ImageRecord image = {};
    PnmLoader loader;
    int result = loader.Load(path, &image);
    Check(loader.data == nullptr && loader.samples == nullptr);
    Check(result == 0 || image.pixels != nullptr);
    CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
