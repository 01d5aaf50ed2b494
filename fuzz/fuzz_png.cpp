// Feeds arbitrary bytes to the PNG loader through its file buffer, as Load
// does after reading the file, both to 8-bit RGBA and into linear light.
// Headers past the fuzzers' lowered size limit are refused by the loader
// before any image-sized buffer is taken.
#include "fuzz_float_input.h"
#include "fuzz_input_file.h"
#include "image/png_loader.h"

static int DecodeFloatFromBuffer(const unsigned char* data, size_t size, FloatImage* image, Failure* failure)
{
    PngLoader loader;
    if (!fuzz_input::FillBuffer(&loader, data, size)) return Fail(failure, FailureNoMemory);
    int result = loader.DecodeFloat(image);
    fuzz_input::Check(loader.data == nullptr);
    *failure = loader.failure;
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_input::DecodeFromBuffer<PngLoader>(data, size);
    return fuzz_float::Decode(DecodeFloatFromBuffer, data, size);
}
