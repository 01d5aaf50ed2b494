#include "image/dds_header.h"

static uint32_t U32At(const unsigned char* b, uint32_t offset)
{
    b += offset;
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

int ParseDdsHeader(const unsigned char* bytes, DdsHeader* header)
{
    if (bytes[0] != 'D' || bytes[1] != 'D' || bytes[2] != 'S' || bytes[3] != ' ') return 0;
    header->flags = U32At(bytes, 8);
    header->height = U32At(bytes, 12);
    header->width = U32At(bytes, 16);
    header->pitchOrLinearSize = U32At(bytes, 20);
    header->fourCC = U32At(bytes, 84);
    header->bitCount = U32At(bytes, 88);
    header->redMask = U32At(bytes, 92);
    header->greenMask = U32At(bytes, 96);
    header->blueMask = U32At(bytes, 100);
    header->alphaMask = U32At(bytes, 104);
    uint32_t f = header->fourCC;
    return f == 0 || f == kFourCcDxt1 || f == kFourCcDxt3 || f == kFourCcDxt5;
}
