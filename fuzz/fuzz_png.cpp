// Feeds arbitrary bytes to the PNG loader through its file buffer, as Load
// does after reading the file. Headers past the fuzzers' lowered size limit
// are refused by the loader before any image-sized buffer is taken.
#include "fuzz_input_file.h"
#include "image/png_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_input::DecodeFromBuffer<PngLoader>(data, size);
}
