/*
 * Checks the magic, then copies the needed fields from fixed little-endian offsets, passing sizes
 * on as read for the caller to bound.
 */
#include "image/dds_header.h"

#include "platform/byte_order.h"

int ParseDdsHeader(const unsigned char* bytes, DdsHeader* header)
{
    if (bytes[0] != 'D' || bytes[1] != 'D' || bytes[2] != 'S' || bytes[3] != ' ') return 0;
    header->flags = LittleEndian32(bytes + 8);
    header->height = LittleEndian32(bytes + 12);
    header->width = LittleEndian32(bytes + 16);
    header->pitchOrLinearSize = LittleEndian32(bytes + 20);
    header->fourCC = LittleEndian32(bytes + 84);
    header->bitCount = LittleEndian32(bytes + 88);
    header->redMask = LittleEndian32(bytes + 92);
    header->greenMask = LittleEndian32(bytes + 96);
    header->blueMask = LittleEndian32(bytes + 100);
    header->alphaMask = LittleEndian32(bytes + 104);
    uint32_t f = header->fourCC;
    // A refused fourCC still leaves header filled, while a wrong magic leaves it untouched.
    return f == 0 || f == kFourCcDxt1 || f == kFourCcDxt3 || f == kFourCcDxt5;
}
