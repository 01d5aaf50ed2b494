// Feeds arbitrary bytes to the Radiance reader, as LoadFloatImageFile does
// after reading the file: the header walk, the scanline check that keeps
// stb_image from its own faults, the decode and the orientation.
#include "fuzz_float_input.h"
#include "image/radiance_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_float::Decode(DecodeRadiance, data, size);
}
