#include "image/bmp_header_check.h"

#include <stdint.h>
#include <stdlib.h>

#include "image/image_limits.h"
#include "platform/byte_order.h"
#include "platform/regular_file.h"

namespace {

enum { kFileHeaderSize = 14, kCoreHeaderSize = 12, kHeaderBytes = 14 + 40 };

// Width and height as the header states them (a negative height is a
// top-down file); 0 when the bytes hold no header to read them from.
int HeaderSize(const unsigned char* b, size_t size, int64_t* width, int64_t* height, uint32_t* headerSize)
{
    if (size < kFileHeaderSize + 4 || b[0] != 'B' || b[1] != 'M') return 0;
    *headerSize = LittleEndian32(b + kFileHeaderSize);
    if (*headerSize == kCoreHeaderSize && size >= kFileHeaderSize + kCoreHeaderSize) {
        *width = LittleEndian16(b + 18);
        *height = LittleEndian16(b + 20);
        return 1;
    }
    if (*headerSize < 40 || size < kHeaderBytes) return 0;
    *width = (int32_t)LittleEndian32(b + 18);
    int64_t h = (int32_t)LittleEndian32(b + 22);
    *height = h < 0 ? -h : h;
    return 1;
}

}  // namespace

int BmpHeaderSizeAllowed(const unsigned char* bytes, size_t size, Failure* failure)
{
    int64_t width = 0, height = 0;
    uint32_t headerSize = 0;
    if (!HeaderSize(bytes, size, &width, &height, &headerSize)) return 1;
    // Sides below 1 are the platform decoder's to refuse, as damaged.
    if (width < 1 || height < 1) return 1;
    return ImageSizeAllowed(width, height, failure);
}

int BmpHeaderUnsupported(const unsigned char* bytes, size_t size)
{
    int64_t width = 0, height = 0;
    uint32_t headerSize = 0;
    if (!HeaderSize(bytes, size, &width, &height, &headerSize) || headerSize == kCoreHeaderSize) return 0;
    uint32_t bitCount = LittleEndian16(bytes + 28), compression = LittleEndian32(bytes + 30);
    // JPEG or PNG inside, alpha bit fields, or depths such as 2 or 64.
    if (compression > 3) return 1;
    return bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32;
}

int CheckBmpFile(const char* path, Failure* failure)
{
    unsigned char* bytes = nullptr;
    size_t size = 0;
    if (!ReadRegularFileStart(path, kHeaderBytes, &bytes, &size, nullptr, failure)) return 0;
    int ok = BmpHeaderSizeAllowed(bytes, size, failure);
    free(bytes);
    return ok;
}
