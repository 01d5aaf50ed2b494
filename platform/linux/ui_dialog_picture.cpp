// Decodes an embedded bitmap resource for the picture control. The bytes are
// our own, but they are read as any file is: every field checked before use.
#include <FL/Fl_RGB_Image.H>
#include <stdint.h>
#include <string.h>

#include "platform/linux/ui_dialog.h"
#include "resources/resource_images.h"

// Built byte by byte, so neither the alignment of the data nor the machine's byte order matters.
static uint32_t Le16(const unsigned char* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }
static uint32_t Le32(const unsigned char* p) { return Le16(p) | (Le16(p + 2) << 16); }

struct BmpLayout {
    int width, height, topDown, bits;
    size_t pixelOffset, rowBytes, paletteOffset, paletteCount;
};

// Uncompressed 8, 24 and 32-bit files only; 0 for anything else or too short.
static int ReadBmpLayout(const unsigned char* b, size_t size, BmpLayout* out)
{
    // 54 bytes are the 14-byte file header and the smallest accepted info header of 40, so the
    // fixed offsets read below lie inside the data.
    if (size < 54 || b[0] != 'B' || b[1] != 'M') return 0;
    uint32_t headerSize = Le32(b + 14);
    int32_t width = (int32_t)Le32(b + 18), height = (int32_t)Le32(b + 22);
    uint32_t bits = Le16(b + 28), compression = Le32(b + 30), used = Le32(b + 46);
    if (headerSize < 40 || headerSize > size - 14 || compression != 0) return 0;
    if (bits != 8 && bits != 24 && bits != 32) return 0;
    // A negative height marks rows stored top first. The limits also keep the negation and the
    // size products below from overflowing.
    if (width <= 0 || width > 1024 || height == 0 || height < -1024 || height > 1024) return 0;
    out->width = width;
    out->topDown = height < 0;
    out->height = height < 0 ? -height : height;
    out->bits = (int)bits;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, which gives
    // 16 bytes for 15 of pixels.
    out->rowBytes = (((size_t)width * bits + 31) / 32) * 4;
    out->pixelOffset = Le32(b + 10);
    out->paletteOffset = 14 + headerSize;
    // A count of zero in the header means the full 256 entries.
    out->paletteCount = bits == 8 ? (used ? used : 256) : 0;
    if (out->paletteCount > 256) return 0;
    if (out->paletteOffset + out->paletteCount * 4 > size) return 0;
    // The offset is compared first, so the subtraction cannot wrap below zero.
    if (out->pixelOffset > size || out->rowBytes * out->height > size - out->pixelOffset) return 0;
    return 1;
}

static void DecodeRow(const unsigned char* b, const BmpLayout* l, const unsigned char* row,
                      unsigned char* rgb)
{
    for (int x = 0; x < l->width; ++x, rgb += 3) {
        const unsigned char* px;
        if (l->bits == 8) {
            // An index past the palette's end takes entry 0, which keeps the read inside the
            // checked range.
            size_t index = row[x] < l->paletteCount ? row[x] : 0;
            px = b + l->paletteOffset + index * 4;
        } else {
            px = row + (size_t)x * (l->bits / 8);
        }
        // Palette entries and pixels are stored blue first, while FLTK wants red first; a fourth
        // byte is ignored.
        rgb[0] = px[2];
        rgb[1] = px[1];
        rgb[2] = px[0];
    }
}

Fl_RGB_Image* UiLoadResourceBitmap(int id)
{
    const ResourceImage* resource = FindResourceImage(id, 0);
    BmpLayout layout;
    if (!resource || !ReadBmpLayout(resource->bytes, resource->size, &layout)) return 0;
    if (layout.bits == 8 && layout.paletteCount == 0) return 0;
    unsigned char* rgb = new unsigned char[(size_t)layout.width * layout.height * 3];
    for (int y = 0; y < layout.height; ++y) {
        // Bottom-up files hold the last row first: with height 10, output row 0 comes from stored
        // row 9.
        int sourceRow = layout.topDown ? y : layout.height - 1 - y;
        const unsigned char* row = resource->bytes + layout.pixelOffset + layout.rowBytes * sourceRow;
        DecodeRow(resource->bytes, &layout, row, rgb + (size_t)y * layout.width * 3);
    }
    Fl_RGB_Image* image = new Fl_RGB_Image(rgb, layout.width, layout.height, 3);
    image->alloc_array = 1;  // the image frees the pixels
    return image;
}
