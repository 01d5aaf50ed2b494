// Feeds arbitrary bytes to the BMP decoder behind LoadImageA and checks the
// rows it delivers: every padding byte 0, and nothing read or written out
// of bounds (the sanitizers watch that).
#include <stdlib.h>

#include "fuzz_input_file.h"
#include "image/bmp_header_check.h"
#include "platform/linux/bmp_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The BMP loader's own check, made before the platform decodes a file.
    if (!BmpHeaderSizeAllowed(data, size, nullptr)) return 0;
    BmpInfo info;
    uint8_t* rows = nullptr;
    if (DecodeBmp(data, size, &info, &rows)) {
        fuzz_input::Check(info.width > 0 && info.height > 0 && info.rowBytes % 4 == 0 &&
                          info.rowBytes >= 3 * (uint32_t)info.width &&
                          info.imageBytes == info.rowBytes * (uint32_t)info.height);
        for (uint32_t y = 0; y < (uint32_t)info.height; ++y)
            for (uint32_t i = 3 * (uint32_t)info.width; i < info.rowBytes; ++i)
                fuzz_input::Check(rows[(size_t)y * info.rowBytes + i] == 0);
    } else {
        fuzz_input::Check(rows == nullptr);
    }
    free(rows);
    return 0;
}
