// Feeds arbitrary bytes to the OpenEXR reader, as LoadFloatImageFile does
// after reading the file: our header check, then the library's decoding of
// every chunk type and compression, contained at the reader's edge.
#include "fuzz_float_input.h"
#include "image/exr_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_float::Decode(DecodeExr, data, size);
}
