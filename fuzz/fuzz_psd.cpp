// Feeds arbitrary bytes to the PSD loader through a file and checks what a
// load promises about the record. Nothing is skipped: the loader refuses a
// file too short for its image before allocating anything image-sized.
#include "fuzz_input_file.h"
#include "image/psd_loader.h"

using namespace fuzz_input;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = InputPath("psd");
    if (!WriteInput(path, data, size)) return 0;
    ImageRecord image = {};
    PsdLoader loader;
    int result = loader.Load(path, &image);
    Check(loader.data == nullptr && loader.planes == nullptr);
    Check(result == 0 || image.pixels != nullptr);
    CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
