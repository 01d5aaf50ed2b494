// Feeds arbitrary bytes to the DDS loader through a file, as every load reads
// one, and checks what a load promises about the record.
#include <stdio.h>

#include "fuzz_input_file.h"
#include "image/dds_loader.h"

using namespace fuzz_input;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = InputPath("dds");
    if (!WriteInput(path, data, size)) return 0;
    ImageRecord record = {};
    DdsLoader loader;
    int result = loader.Load(path, &record);
    remove(path);  // no file is left behind, even when a check below aborts
    Check(loader.data == nullptr);
    if (result) {
        Check(record.pixels && record.width > 0 && record.height > 0 && record.bitsPerPixel == 32);
        Check(record.stride == record.width * 4 && record.byteSize == (uint32_t)record.stride * record.height);
        for (uint32_t i = 3; i < record.byteSize; i += 4) Check(record.pixels[i] == 255);
    } else {
        Check(record.pixels == nullptr && record.width == 0 && record.byteSize == 0);
    }
    ReleaseImage(&record);
    return 0;
}
