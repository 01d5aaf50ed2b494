// Feeds arbitrary bytes to the TGA loader. The bytes go straight into the
// loader's file buffer, which is what Load does after reading the file, so
// no file is written and every run is quick.
#include "fuzz_input_file.h"
#include "image/tga_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_input::DecodeFromBuffer<TgaLoader>(data, size);
}
