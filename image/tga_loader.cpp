#include "image/tga_loader.h"

#include <stdlib.h>
#include <string.h>

#include "image/checked_size.h"
#include "image/image_limits.h"
#include "platform/byte_order.h"

namespace {

struct TgaHeader {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t colourMapFirst;
    uint16_t colourMapLength;
    uint8_t colourMapEntrySize;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint8_t descriptor;
};

enum { kTgaHeaderSize = 18, kTypeRaw = 2, kTypeRle = 10, kTopRowFirst = 0x20 };

int ReadHeader(FileBuffer* file, TgaHeader* h)
{
    return file->ReadU8(&h->idLength) && file->ReadU8(&h->colourMapType) &&
           file->ReadU8(&h->imageType) && file->ReadU16LE(&h->colourMapFirst) &&
           file->ReadU16LE(&h->colourMapLength) && file->ReadU8(&h->colourMapEntrySize) &&
           file->ReadU16LE(&h->xOrigin) && file->ReadU16LE(&h->yOrigin) &&
           file->ReadU16LE(&h->width) && file->ReadU16LE(&h->height) &&
           file->ReadU8(&h->depth) && file->ReadU8(&h->descriptor);
}

// The image types the format defines, read here or not: a file of one we do
// not read is a real TGA of another kind, not a damaged one.
int IsTgaImageType(uint8_t type)
{
    return (type >= 1 && type <= 3) || (type >= 9 && type <= 11);
}

int HeaderSupported(const TgaHeader& h)
{
    if (h.colourMapType != 0) return 0;
    if (h.imageType != kTypeRaw && h.imageType != kTypeRle) return 0;
    return h.depth == 16 || h.depth == 24 || h.depth == 32;
}

// A file cannot fill more pixels than its remaining bytes encode (raw: depth/8
// bytes a pixel; run-length: at best 128 pixels per packet of 1 + depth/8
// bytes). Such a file would fail in decoding anyway; refusing it here keeps a
// few hostile bytes from costing an image-sized allocation.
int DataCanFill(const FileBuffer& file, const TgaHeader& h, uint64_t pixelCount)
{
    uint64_t available = file.BytesLeft();
    uint64_t bytesPerPixel = h.depth / 8;
    if (h.imageType == kTypeRaw) return pixelCount * bytesPerPixel <= available;
    return pixelCount <= available / (1 + bytesPerPixel) * 128;
}

// The pixel at b (Depth / 8 bytes) as the record keeps it: R, G, B and 255.
// The depth is a template argument so that each decoding loop is built for
// one depth.
template <int Depth>
inline void StoreOpaque(const unsigned char* b, unsigned char* out)
{
    if (Depth == 16) {
        // A plain shift, no bit replication: full intensity is 248, not 255, and
        // bit 15 (attribute or alpha) is ignored: exactly the colours Lumivex has
        // always shown for such files.
        uint32_t v = LittleEndian16(b);
        StoreOpaquePixel(out, (uint8_t)(((v >> 10) & 31) << 3), (uint8_t)(((v >> 5) & 31) << 3),
                         (uint8_t)((v & 31) << 3));
        return;
    }
    // A 32-bit file's alpha byte is skipped: faces are opaque.
    StoreOpaquePixel(out, b[2], b[1], b[0]);
}

// Where the pixels go as the file's rows arrive: bottom-up files are turned
// top-down on the way, and rows asked for turned are written turned, so the
// rows never need a pass afterwards.
struct RowCursor {
    unsigned char* pixels;
    uint32_t width, height;
    int bottomUp;
    RowPlacement placement;
    ptrdiff_t step;    // from one pixel of a file row to the next in the record
    uint32_t x, y;     // the next pixel's place in file order
    unsigned char* out;  // its place in the record, null past the last row

    RowCursor(unsigned char* p, uint32_t w, uint32_t h, int up, RowPlacement place)
        : pixels(p), width(w), height(h), bottomUp(up), placement(place), step(place.mirrored ? -4 : 4), x(0), y(0),
          out(nullptr)
    {
        out = RowStart(0);
    }
    unsigned char* RowStart(uint32_t fileRow) const
    {
        if (fileRow >= height) return nullptr;
        uint32_t row = PlacedRow(placement, bottomUp ? height - 1 - fileRow : fileRow, height);
        return pixels + (size_t)row * width * 4 + (placement.mirrored ? (size_t)(width - 1) * 4 : 0);
    }
    void Advance()
    {
        out += step;
        if (++x == width) {
            x = 0;
            out = RowStart(++y);
        }
    }
};

// All pixels in one read: a file that ends early fails before any is stored.
template <int Depth>
int DecodeRaw(TgaLoader* file, RowCursor* to)
{
    const uint32_t bytesPerPixel = Depth / 8;
    const unsigned char* source = file->ReadBytes(to->width * to->height * bytesPerPixel);
    if (!source) return 0;
    for (uint32_t y = 0; y < to->height; ++y) {
        unsigned char* out = to->RowStart(y);
        for (uint32_t x = 0; x < to->width; ++x, source += bytesPerPixel, out += to->step)
            StoreOpaque<Depth>(source, out);
    }
    return 1;
}

// Packets run on across row ends; one that would pass the last pixel fails,
// and so does a packet cut off by the end of the file. Walks the buffer in
// place with every step bounded by what is left of it.
template <int Depth>
int DecodeRle(TgaLoader* file, RowCursor* to)
{
    if (file->position > file->size) return 0;
    const unsigned char* s = file->data + file->position;
    const size_t n = file->size - file->position, bytesPerPixel = Depth / 8;
    size_t p = 0;
    while (to->out) {
        if (p >= n) return 0;
        const unsigned char packet = s[p++];
        const uint32_t count = (packet & 0x7Fu) + 1;
        if (packet & 0x80) {
            if (n - p < bytesPerPixel) return 0;
            unsigned char pixel[4];
            StoreOpaque<Depth>(s + p, pixel);
            p += bytesPerPixel;
            for (uint32_t k = 0; k < count; ++k, to->Advance()) {
                if (!to->out) return 0;
                memcpy(to->out, pixel, 4);
            }
            continue;
        }
        for (uint32_t k = 0; k < count; ++k, p += bytesPerPixel, to->Advance()) {
            if (n - p < bytesPerPixel || !to->out) return 0;
            StoreOpaque<Depth>(s + p, to->out);
        }
    }
    file->position += (uint32_t)p;
    return 1;
}

int DecodePixels(TgaLoader* file, const TgaHeader& h, unsigned char* pixels)
{
    const int raw = h.imageType == kTypeRaw;
    // Of the descriptor only bit 5 (top row first) counts. The alpha depth
    // (bits 0 to 3) and bit 4 (right to left) are ignored, as they always
    // were, so that every TGA face keeps the bytes it has always loaded as: a
    // right-to-left file comes out as stored, not mirrored.
    RowCursor to(pixels, h.width, h.height, (h.descriptor & kTopRowFirst) ? 0 : 1, file->placement);
    switch (h.depth) {
    case 16: return raw ? DecodeRaw<16>(file, &to) : DecodeRle<16>(file, &to);
    case 24: return raw ? DecodeRaw<24>(file, &to) : DecodeRle<24>(file, &to);
    case 32: return raw ? DecodeRaw<32>(file, &to) : DecodeRle<32>(file, &to);
    default: return 0;
    }
}

int DecodeImage(TgaLoader* file, ImageRecord* record)
{
    TgaHeader h;
    if (!ReadHeader(file, &h)) return 0;
    if (!HeaderSupported(h))
        return Fail(&file->failure, IsTgaImageType(h.imageType) ? FailureUnsupported : FailureDamaged);
    file->position = kTgaHeaderSize + (uint32_t)h.idLength;
    uint64_t pixelCount = (uint64_t)h.width * h.height;
    if (pixelCount && !ImageSizeAllowed(h.width, h.height, &file->failure)) return 0;
    if (!DataCanFill(*file, h, pixelCount)) return 0;
    // An empty image reads no pixel and keeps no buffer; the caller checks for pixels.
    if (pixelCount == 0) {
        AdoptPixels(record, nullptr, h.width, h.height);
        return 1;
    }
    unsigned char* pixels = AllocateRgba(h.width, h.height, 0, &file->failure);
    if (!pixels) return 0;
    if (!DecodePixels(file, h, pixels)) {
        free(pixels);
        return 0;
    }
    AdoptPixels(record, pixels, h.width, h.height);
    record->placement = file->placement;
    return 1;
}

}  // namespace

int TgaLoader::Decode(ImageRecord* record)
{
    if (!record) {
        Reset();
        return 0;
    }
    ReleaseImage(record);
    int ok = DecodeImage(this, record);
    Reset();
    if (!ok) {
        ReleaseImage(record);
        return 0;
    }
    return 1;
}

int TgaLoader::Load(const char* path, ImageRecord* record) { return LoadThroughBuffer(this, path, record); }
