// Feeds arbitrary bytes to the PCX loader through its file buffer, as Load
// does after reading the file.
#include "fuzz_input_file.h"
#include "image/pcx_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_input::DecodeFromBuffer<PcxLoader>(data, size);
}
