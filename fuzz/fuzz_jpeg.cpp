// Feeds arbitrary bytes to the JPEG loader through its file buffer, as Load
// does after reading the file. Frames past the fuzzers' lowered size limit
// are refused by the loader before the library decodes them.
#include "fuzz_input_file.h"
#include "image/jpeg_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_input::DecodeFromBuffer<JpegLoader>(data, size);
}
