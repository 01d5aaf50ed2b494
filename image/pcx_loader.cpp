#include "image/pcx_loader.h"

#include <stdlib.h>
#include <string.h>

#include "image/checked_size.h"
#include "image/image_limits.h"
#include "platform/byte_order.h"

namespace {

enum { kHeaderSize = 128, kPaletteSize = 768, kPaletteMarker = 12, kPaletteTrailer = 1 + kPaletteSize };

struct PcxHeader {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bitsPerSample;
    uint16_t xmin;
    uint16_t ymin;
    uint16_t xmax;
    uint16_t ymax;
    uint8_t planeCount;
    uint16_t bytesPerLine;
    int32_t width;   // xmax - xmin + 1
    int32_t height;  // ymax - ymin + 1
};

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
// each way, lines no shorter than a row, and the decoded bytes (every line
// of every plane) a 32-bit count.
int SizesUsable(const PcxHeader& h, uint32_t* decodedBytes, Failure* failure)
{
    if (!ImageSizeAllowed(h.width, h.height, failure) || h.bytesPerLine < h.width) return 0;
    return CheckedProduct32(h.planeCount, h.bytesPerLine, (uint32_t)h.height, decodedBytes);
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
unsigned char* AllocatePixels(const PcxHeader& h, const unsigned char* palette, Failure* failure)
{
    unsigned char* pixels = AllocateRgba(h.width, h.height, 0, failure);
    if (!pixels) return nullptr;
    const unsigned char black[3] = {0, 0, 0};
    const unsigned char* fill = palette ? palette : black;
    for (size_t i = 0, end = (size_t)h.width * h.height * 4; i < end; i += 4) {
        memcpy(pixels + i, fill, 3);
        pixels[i + 3] = 255;
    }
    return pixels;
}

int DecodeInto(ImageRecord* record, const PcxHeader& h, uint32_t decodedBytes, const unsigned char* stream,
               uint32_t count, const unsigned char* palette, Failure* failure)
{
    unsigned char* pixels = AllocatePixels(h, palette, failure);
    if (!pixels) return 0;
    PixelSink sink = {pixels, palette, (uint32_t)h.width, h.bytesPerLine, h.planeCount, 0, 0, decodedBytes};
    if (!DecodeRuns(stream, count, &sink)) {
        free(pixels);
        return 0;
    }
    AdoptPixels(record, pixels, h.width, h.height);
    return 1;
}

int DecodeRgbPlanes(PcxLoader* file, ImageRecord* record, const PcxHeader& h, uint32_t decodedBytes)
{
    uint32_t count = file->size - kHeaderSize;
    const unsigned char* stream = count ? file->ReadBytes(count) : nullptr;
    return stream && DecodeInto(record, h, decodedBytes, stream, count, nullptr, &file->failure);
}

int DecodePalettedImage(PcxLoader* file, ImageRecord* record, const PcxHeader& h, uint32_t decodedBytes)
{
    if (file->size <= kHeaderSize + kPaletteTrailer) return 0;
    uint32_t count = file->size - (kHeaderSize + kPaletteTrailer);
    const unsigned char* stream = file->ReadBytes(count);
    uint8_t marker = 0;
    if (!stream || !file->ReadU8(&marker) || marker != kPaletteMarker) return 0;
    const unsigned char* palette = file->ReadBytes(kPaletteSize);
    return palette && DecodeInto(record, h, decodedBytes, stream, count, palette, &file->failure);
}

}  // namespace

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
        uint32_t decodedBytes = 0;
        if (supported && SizesUsable(h, &decodedBytes, &failure))
            ok = h.planeCount == 1 ? DecodePalettedImage(this, record, h, decodedBytes)
                                   : DecodeRgbPlanes(this, record, h, decodedBytes);
        if (!ok) ReleaseImage(record);
    }
    Reset();
    return ok;
}

int PcxLoader::Load(const char* path, ImageRecord* record) { return LoadThroughBuffer(this, path, record); }
