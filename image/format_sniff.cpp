#include "image/format_sniff.h"

#include <string.h>

#include "platform/byte_order.h"

namespace {

int StartsWith(const unsigned char* bytes, size_t size, const char* magic, size_t length)
{
    return size >= length && memcmp(bytes, magic, length) == 0;
}

// "BM" and a bitmap info header of one of the sizes Windows has defined.
int LooksLikeBmp(const unsigned char* b, size_t size)
{
    if (!StartsWith(b, size, "BM", 2) || size < 18) return 0;
    uint32_t header = LittleEndian32(b + 14);
    return header == 12 || header == 16 || header == 40 || header == 52 || header == 56 || header == 64 ||
           header == 108 || header == 124;
}

// "P1" to "P6" and then white space, as every Netpbm header goes on.
const char* NetpbmExtension(const unsigned char* b, size_t size)
{
    if (size < 3 || b[0] != 'P' || !(b[2] == ' ' || b[2] == '\t' || b[2] == '\n' || b[2] == '\r' || b[2] == '#'))
        return nullptr;
    switch (b[1]) {
    case '1':
    case '4': return "pbm";
    case '2':
    case '5': return "pgm";
    case '3':
    case '6': return "ppm";
    default: return nullptr;
    }
}

// Manufacturer 10, a version ZSoft released, run-length or raw, a depth
// the format has, and a window whose corners are in order.
int LooksLikePcx(const unsigned char* b, size_t size)
{
    if (size < 128 || b[0] != 10) return 0;
    int version = b[1], encoding = b[2], bits = b[3];
    if (!(version == 0 || (version >= 2 && version <= 5)) || encoding > 1) return 0;
    if (!(bits == 1 || bits == 2 || bits == 4 || bits == 8)) return 0;
    return LittleEndian16(b + 8) >= LittleEndian16(b + 4) && LittleEndian16(b + 10) >= LittleEndian16(b + 6);
}

// A colour-map type of 0 or 1 that agrees with the image type, an image type
// TGA defines, a depth it allows, and a picture of at least one pixel.
int LooksLikeTga(const unsigned char* b, size_t size)
{
    if (size < 18) return 0;
    int mapType = b[1], imageType = b[2], mapEntry = b[7], depth = b[16], descriptor = b[17];
    int mapped = imageType == 1 || imageType == 9;
    if (!((imageType >= 1 && imageType <= 3) || (imageType >= 9 && imageType <= 11))) return 0;
    if (mapType > 1 || (mapped && mapType != 1)) return 0;
    if (mapType == 1 && !(mapEntry == 15 || mapEntry == 16 || mapEntry == 24 || mapEntry == 32)) return 0;
    if (mapType == 0 && (LittleEndian16(b + 5) != 0 || mapEntry != 0)) return 0;
    if (!(depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)) return 0;
    if (descriptor & 0xC0) return 0;  // interleaving, which nothing has written in decades
    return LittleEndian16(b + 12) > 0 && LittleEndian16(b + 14) > 0;
}

// The extension of the format the bytes are of, or null.
const char* ExtensionOfContent(const unsigned char* b, size_t size)
{
    if (StartsWith(b, size, "\x89PNG\r\n\x1a\n", 8)) return "png";
    if (StartsWith(b, size, "\xff\xd8\xff", 3)) return "jpg";
    if (StartsWith(b, size, "8BPS", 4)) return "psd";
    if (StartsWith(b, size, "DDS ", 4)) return "dds";
    if (StartsWith(b, size, "\x76\x2f\x31\x01", 4)) return "exr";
    if (StartsWith(b, size, "#?RADIANCE", 10) || StartsWith(b, size, "#?RGBE", 6)) return "hdr";
    if (LooksLikeBmp(b, size)) return "bmp";
    if (const char* netpbm = NetpbmExtension(b, size)) return netpbm;
    if (LooksLikePcx(b, size)) return "pcx";
    if (LooksLikeTga(b, size)) return "tga";
    return nullptr;
}

}  // namespace

const ImageFormat* SniffImageFormat(const unsigned char* bytes, size_t size)
{
    if (!bytes) return nullptr;
    return ImageFormatNamed(ExtensionOfContent(bytes, size));
}
