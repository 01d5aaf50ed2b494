#include "image/pcx_loader.h"

#include <stdlib.h>
#include <string.h>

#include "image/image_limits.h"
#include "platform/byte_order.h"

namespace {

enum { kHeaderSize = 128, kPaletteSize = 768, kPaletteMarker = 12, kPaletteTrailer = 1 + kPaletteSize };

void ParseHeader(const unsigned char* b, PcxHeader* h)
{
    h->manufacturer = b[0];
    h->version = b[1];
    h->encoding = b[2];
    h->bitsPerSample = b[3];
    h->xmin = LittleEndian16(b + 4);
    h->ymin = LittleEndian16(b + 6);
    h->xmax = LittleEndian16(b + 8);
    h->ymax = LittleEndian16(b + 10);
    h->planeCount = b[65];
    h->bytesPerLine = LittleEndian16(b + 66);
    h->width = (int32_t)h->xmax - h->xmin + 1;
    h->height = (int32_t)h->ymax - h->ymin + 1;
}

// Extents and line length the decoders can index safely: at least one pixel
// each way, lines no shorter than a row, and buffer sizes that fit 32 bits.
int SizesUsable(const PcxHeader& h, Failure* failure)
{
    if (!ImageSizeAllowed(h.width, h.height, failure) || h.bytesPerLine < h.width) return 0;
    return (uint64_t)h.planeCount * h.bytesPerLine * h.height <= UINT32_MAX;
}

// Where decoded bytes go: planeCount lines of lineBytes a row, the first
// width bytes of each line into the row's pixels, the filler dropped. No
// line-sized buffer exists, so a header with long lines and a short stream
// costs only the image itself.
struct PixelSink {
    unsigned char* row;             // pixels of the current row
    const unsigned char* palette;  // 768 bytes for one plane; null for three
    uint32_t width;
    uint32_t lineBytes;
    uint32_t planeCount;
    uint32_t column;  // position in the current line
    uint32_t plane;   // plane of the current line
    uint64_t room;    // decoded bytes the image still takes
};

inline void Emit(PixelSink* sink, unsigned char value)
{
    if (sink->column < sink->width) {
        unsigned char* pixel = sink->row + 4 * (size_t)sink->column;
        if (sink->palette)
            memcpy(pixel, sink->palette + 3 * value, 3);
        else
            pixel[sink->plane] = value;
    }
    if (++sink->column < sink->lineBytes) return;
    sink->column = 0;
    if (++sink->plane < sink->planeCount) return;
    sink->plane = 0;
    sink->row += 4 * (size_t)sink->width;
}

// One continuous stream of decoded bytes, runs crossing line and plane ends.
// Output beyond the image fails, and so does a run byte without its value.
int DecodeRuns(const unsigned char* stream, uint32_t count, PixelSink* sink)
{
    for (uint32_t i = 0; i < count;) {
        unsigned char c = stream[i++];
        uint32_t run = 1;
        if (c >= 0xC0) {
            if (i >= count) return 0;
            run = c & 0x3Fu;  // 0xC0 with a count of 0 yields nothing
            c = stream[i++];
        }
        if (run > sink->room) return 0;
        sink->room -= run;
        for (uint32_t k = 0; k < run; ++k) Emit(sink, c);
    }
    return 1;
}

// Pixels a short stream never reaches hold what a zero-filled plane or
// index buffer would give: black, or palette entry 0. Such a file still loads.
int AllocatePixels(ImageRecord* record, const PcxHeader& h, const unsigned char* palette, Failure* failure)
{
    uint32_t byteSize = (uint32_t)h.width * 4 * (uint32_t)h.height;
    record->pixels = static_cast<unsigned char*>(malloc(byteSize));
    if (!record->pixels) return Fail(failure, FailureNoMemory);
    const unsigned char black[3] = {0, 0, 0};
    const unsigned char* fill = palette ? palette : black;
    for (uint32_t i = 0; i < byteSize; i += 4) {
        memcpy(record->pixels + i, fill, 3);
        record->pixels[i + 3] = 255;
    }
    record->width = h.width;
    record->height = h.height;
    record->stride = h.width * 4;
    record->byteSize = byteSize;
    record->bitsPerPixel = 32;
    return 1;
}

int DecodeInto(ImageRecord* record, const PcxHeader& h, const unsigned char* stream, uint32_t count,
               const unsigned char* palette, Failure* failure)
{
    if (!AllocatePixels(record, h, palette, failure)) return 0;
    PixelSink sink = {record->pixels, palette, (uint32_t)h.width, h.bytesPerLine, h.planeCount, 0, 0,
                      (uint64_t)h.planeCount * h.bytesPerLine * (uint32_t)h.height};
    return DecodeRuns(stream, count, &sink);
}

}  // namespace

int PcxLoader::DecodeRgbPlanes(ImageRecord* record, const PcxHeader& h)
{
    uint32_t count = size - kHeaderSize;
    const unsigned char* stream = count ? ReadBytes(count) : nullptr;
    return stream && DecodeInto(record, h, stream, count, nullptr, &failure);
}

int PcxLoader::DecodePalettedImage(ImageRecord* record, const PcxHeader& h)
{
    if (size <= kHeaderSize + kPaletteTrailer) return 0;
    uint32_t count = size - (kHeaderSize + kPaletteTrailer);
    const unsigned char* stream = ReadBytes(count);
    uint8_t marker = 0;
    if (!stream || !ReadU8(&marker) || marker != kPaletteMarker) return 0;
    const unsigned char* palette = ReadBytes(kPaletteSize);
    return palette && DecodeInto(record, h, stream, count, palette, &failure);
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
        if (!supported) Fail(&failure, h.manufacturer == 10 ? FailureUnsupported : FailureDamaged);
        if (supported && SizesUsable(h, &failure))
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
