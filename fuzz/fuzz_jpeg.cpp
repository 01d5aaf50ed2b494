// Feeds arbitrary bytes to the JPEG loader through its file buffer, as Load
// does after reading the file. Frames past the fuzzers' lowered size limit
// are refused by the loader before the library decodes them.
#include "fuzz_input_file.h"
#include "image/jpeg_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JpegLoader loader;
    if (!fuzz_input::FillBuffer(&loader, data, size)) return 0;
    ImageRecord image = {};
    int result = loader.Decode(&image);
    fuzz_input::Check(loader.data == nullptr);
    fuzz_input::CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
