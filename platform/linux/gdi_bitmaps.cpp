// Device-independent bitmap sections: pixel memory the program addresses
// directly, 24 or 32 bits per pixel, either row order.
#include <stdlib.h>
#include <string.h>

#include "platform/linux/gdi_internal.h"

// Windows keeps a DIB section's size within a signed 32-bit byte count; so do
// we, which also keeps every offset computed from it in range.
static const int64_t kMaxDibBytes = INT32_MAX;

// The single pixel's row, padded to 4 bytes. It is static storage, and isStock keeps DeleteObject
// from freeing it.
static BYTE defaultBits[4];
static BitmapObject defaultBitmap = {GDI_KIND_BITMAP, 1, 1, 1, 4, defaultBits, 0, 0, 1};

BitmapObject* DefaultDcBitmap(void)
{
    return &defaultBitmap;
}

// Does not check y, so callers clip to 0..height - 1 first. In a bottom-up bitmap of height 3, y 0
// is stored row 2 and y 2 is stored row 0.
BYTE* BitmapRow(const BitmapObject* bitmap, LONG y)
{
    LONG stored = bitmap->topDown ? y : bitmap->height - 1 - y;
    return bitmap->bits + (size_t)stored * (size_t)bitmap->rowBytes;
}

// Accepts only what the program creates: uncompressed 24- or 32-bit RGB.
static int DibHeaderUsable(const BITMAPINFOHEADER* header)
{
    if (header->biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (header->biPlanes != 1) return 0;
    if (header->biBitCount != 24 && header->biBitCount != 32) return 0;
    if (header->biCompression != BI_RGB) return 0;
    // The sign of biHeight gives the row order, but INT32_MIN has no positive LONG counterpart to
    // store as the height.
    if (header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN) return 0;
    return 1;
}

// The returned handle owns the zeroed pixel memory: DeleteObject frees both, so the pointer stored
// in bits ends with it.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset)
{
    (void)offset;
    // Cleared first, so that a failure below leaves the caller a null pointer.
    if (bits) *bits = nullptr;
    if (dc && !AsDc(dc)) return nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER* header = &info->bmiHeader;
    if (!DibHeaderUsable(header)) return nullptr;

    int64_t height = header->biHeight < 0 ? -(int64_t)header->biHeight : header->biHeight;
    // Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    int64_t rowBytes = ((int64_t)header->biWidth * header->biBitCount + 31) / 32 * 4;
    // Testing rowBytes first keeps the product within 64 bits.
    if (rowBytes > kMaxDibBytes || rowBytes * height > kMaxDibBytes) return nullptr;

    BitmapObject* bitmap = static_cast<BitmapObject*>(calloc(1, sizeof(BitmapObject)));
    BYTE* memory = static_cast<BYTE*>(calloc((size_t)(rowBytes * height), 1));
    // free accepts null, so whichever allocation succeeded is released.
    if (!bitmap || !memory) {
        free(bitmap);
        free(memory);
        return nullptr;
    }
    bitmap->kind = GDI_KIND_BITMAP;
    bitmap->width = header->biWidth;
    bitmap->height = (LONG)height;
    bitmap->bitsPerPixel = header->biBitCount;
    bitmap->rowBytes = (LONG)rowBytes;
    bitmap->bits = memory;
    bitmap->topDown = header->biHeight < 0;
    if (bits) *bits = memory;
    return reinterpret_cast<HBITMAP>(bitmap);
}

// Describes bitmaps only; a brush handle yields 0. A null buffer asks for the size needed.
int GetObjectA(HANDLE object, int bufferSize, LPVOID buffer)
{
    BitmapObject* bitmap = AsBitmap(object);
    if (!bitmap) return 0;
    if (!buffer) return (int)sizeof(BITMAP);
    if (bufferSize < (int)sizeof(BITMAP)) return 0;
    BITMAP description = {};
    description.bmWidth = bitmap->width;
    description.bmHeight = bitmap->height;
    description.bmWidthBytes = bitmap->rowBytes;
    description.bmPlanes = 1;
    description.bmBitsPixel = bitmap->bitsPerPixel;
    description.bmBits = bitmap->isStock ? nullptr : bitmap->bits;
    memcpy(buffer, &description, sizeof description);
    return (int)sizeof(BITMAP);
}
