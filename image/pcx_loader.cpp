#include "image/pcx_loader.h"

#include <stdlib.h>
#include <string.h>

namespace {

enum { kHeaderSize = 128, kPaletteSize = 768, kPaletteMarker = 12, kPaletteTrailer = 1 + kPaletteSize };

uint16_t U16At(const unsigned char* bytes, int offset)
{
    return (uint16_t)(bytes[offset] | (bytes[offset + 1] << 8));
}

void ParseHeader(const unsigned char* b, PcxHeader* h)
{
    h->manufacturer = b[0];
    h->version = b[1];
    h->encoding = b[2];
    h->bitsPerSample = b[3];
    h->xmin = U16At(b, 4);
    h->ymin = U16At(b, 6);
    h->xmax = U16At(b, 8);
    h->ymax = U16At(b, 10);
    h->planeCount = b[65];
    h->bytesPerLine = U16At(b, 66);
    h->width = (int32_t)h->xmax - h->xmin + 1;
    h->height = (int32_t)h->ymax - h->ymin + 1;
}

// Extents and line length the decoders can index safely: at least one pixel
// each way, lines no shorter than a row, and buffer sizes that fit 32 bits.
int SizesUsable(const PcxHeader& h)
{
    if (h.width < 1 || h.height < 1 || h.bytesPerLine < h.width) return 0;
    if ((uint64_t)4 * h.width * h.height > UINT32_MAX) return 0;
    return (uint64_t)h.planeCount * h.bytesPerLine * h.height <= UINT32_MAX;
}

// One continuous stream of decoded bytes, runs crossing line and plane ends.
// Output beyond the buffer fails, and so does a run byte without its value.
int DecodeRuns(const unsigned char* stream, uint32_t count, unsigned char* out, uint32_t outSize)
{
    uint32_t o = 0;
    for (uint32_t i = 0; i < count;) {
        unsigned char c = stream[i++];
        if (c < 0xC0) {
            if (o >= outSize) return 0;
            out[o++] = c;
            continue;
        }
        if (i >= count) return 0;
        unsigned char value = stream[i++];
        uint32_t run = c & 0x3Fu;  // 0xC0 with a count of 0 yields nothing
        if (run > outSize - o) return 0;
        memset(out + o, value, run);
        o += run;
    }
    return 1;
}

int AllocatePixels(ImageRecord* record, const PcxHeader& h)
{
    uint32_t byteSize = (uint32_t)h.width * 4 * (uint32_t)h.height;
    record->pixels = static_cast<unsigned char*>(malloc(byteSize));
    if (!record->pixels) return 0;
    record->width = h.width;
    record->height = h.height;
    record->stride = h.width * 4;
    record->byteSize = byteSize;
    record->bitsPerPixel = 32;
    return 1;
}

}  // namespace

// Lines a short stream never reaches stay zero (black), which keeps every
// pixel defined; such a file still loads.
int PcxLoader::DecodeRgbPlanes(ImageRecord* record, const PcxHeader& h)
{
    uint32_t count = size - kHeaderSize;
    const unsigned char* stream = count ? ReadBytes(count) : nullptr;
    if (!stream) return 0;
    uint32_t line = h.bytesPerLine;
    uint32_t planeSize = 3 * line * (uint32_t)h.height;
    unsigned char* planes = static_cast<unsigned char*>(calloc(planeSize, 1));
    if (!planes) return 0;
    int ok = DecodeRuns(stream, count, planes, planeSize) && AllocatePixels(record, h);
    for (int32_t y = 0; ok && y < h.height; ++y) {
        const unsigned char* red = planes + (size_t)3 * line * y;
        unsigned char* out = record->pixels + (size_t)record->stride * y;
        for (int32_t x = 0; x < h.width; ++x, out += 4) {
            out[0] = red[x];
            out[1] = red[line + x];
            out[2] = red[2 * line + x];
            out[3] = 255;
        }
    }
    free(planes);
    return ok;
}

// Indexes a short stream never reaches stay 0 and show palette entry 0.
int PcxLoader::DecodePalettedImage(ImageRecord* record, const PcxHeader& h)
{
    if (size <= kHeaderSize + kPaletteTrailer) return 0;
    uint32_t count = size - (kHeaderSize + kPaletteTrailer);
    const unsigned char* stream = ReadBytes(count);
    uint8_t marker = 0;
    if (!stream || !ReadU8(&marker) || marker != kPaletteMarker) return 0;
    const unsigned char* palette = ReadBytes(kPaletteSize);
    if (!palette) return 0;
    uint32_t line = h.bytesPerLine;
    uint32_t indexSize = line * (uint32_t)h.height;
    unsigned char* indexes = static_cast<unsigned char*>(calloc(indexSize, 1));
    if (!indexes) return 0;
    int ok = AllocatePixels(record, h) && DecodeRuns(stream, count, indexes, indexSize);
    for (int32_t y = 0; ok && y < h.height; ++y) {
        const unsigned char* row = indexes + (size_t)line * y;
        unsigned char* out = record->pixels + (size_t)record->stride * y;
        for (int32_t x = 0; x < h.width; ++x, out += 4) {
            const unsigned char* colour = palette + 3 * row[x];
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
            out[3] = 255;
        }
    }
    free(indexes);
    return ok;
}

int PcxLoader::Decode(ImageRecord* record)
{
    int ok = 0;
    const unsigned char* bytes = record ? ReadBytes(kHeaderSize) : nullptr;
    if (bytes) {
        ReleaseImage(record);
        PcxHeader h;
        ParseHeader(bytes, &h);
        int supported = h.manufacturer == 10 && h.version >= 5 && h.bitsPerSample == 8 &&
                        (h.planeCount == 1 || h.planeCount == 3);
        if (supported && SizesUsable(h))
            ok = h.planeCount == 1 ? DecodePalettedImage(record, h) : DecodeRgbPlanes(record, h);
        if (!ok) ReleaseImage(record);
    }
    Reset();
    return ok;
}

int PcxLoader::Load(const char* path, ImageRecord* record)
{
    if (!record) return 0;
    ReleaseImage(record);
    if (!path || !ReadWholeFile(path)) return 0;
    return Decode(record);
}
