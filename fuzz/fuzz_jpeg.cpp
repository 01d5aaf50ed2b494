// Feeds arbitrary bytes to the JPEG loader through its file buffer, as Load
// does after reading the file.
#include <turbojpeg.h>

#include "fuzz_input_file.h"
#include "image/jpeg_loader.h"

// A frame that asks for more than the fuzzer's memory allows is skipped:
// progressive frames take whole-image coefficient buffers inside the
// library besides the pixels. Read by the library's own header code.
static bool AsksForHugeImage(const uint8_t* data, size_t size)
{
    static tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (!decoder || tjDecompressHeader3(decoder, data, (unsigned long)size, &width, &height, &subsampling,
                                        &colorspace) != 0)
        return false;
    return (uint64_t)width * (uint64_t)height * 4 > (64u << 20);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (AsksForHugeImage(data, size)) return 0;
    JpegLoader loader;
    if (!fuzz_input::FillBuffer(&loader, data, size)) return 0;
    ImageRecord image = {};
    int result = loader.Decode(&image);
    fuzz_input::Check(loader.data == nullptr);
    fuzz_input::CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
