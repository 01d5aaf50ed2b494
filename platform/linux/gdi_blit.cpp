// BitBlt and PatBlt on the bitmaps of memory DCs: copies between 24- and
// 32-bit bitmaps and solid fills. Rectangles are clipped to the bitmaps;
// coordinates count rows from the top, as GDI does.
#include <string.h>

#include "platform/linux/gdi_internal.h"

struct BlitRect {
    int64_t x, y, width, height;
};

static int BytesPerPixel(const BitmapObject* bitmap)
{
    if (bitmap->bitsPerPixel == 24) return 3;
    if (bitmap->bitsPerPixel == 32) return 4;
    return 0;
}

static BitmapObject* TargetBitmap(HDC dc)
{
    DcObject* object = AsDc(dc);
    if (!object || object->type != DC_TYPE_MEMORY || !object->bitmap) return nullptr;
    return BytesPerPixel(object->bitmap) ? object->bitmap : nullptr;
}

// Moves the rectangle's start to 0 on each axis where it is negative,
// shifting a paired source rectangle by the same amount.
static void ClipStart(int64_t* start, int64_t* extent, int64_t* paired)
{
    if (*start >= 0) return;
    *extent += *start;
    if (paired) *paired -= *start;
    *start = 0;
}

static void ClipEnd(int64_t start, int64_t* extent, int64_t limit)
{
    if (start + *extent > limit) *extent = limit - start;
}

// The first row of the rectangle is painted pixel by pixel (or set at once
// for black and white) and copied to the rest: fills of a whole 4096 x 4096
// bitmap stay cheap.
static void FillRect(BitmapObject* bitmap, BlitRect rect, const BYTE pixel[4])
{
    ClipStart(&rect.x, &rect.width, nullptr);
    ClipStart(&rect.y, &rect.height, nullptr);
    ClipEnd(rect.x, &rect.width, bitmap->width);
    ClipEnd(rect.y, &rect.height, bitmap->height);
    if (rect.width <= 0 || rect.height <= 0) return;
    int bpp = BytesPerPixel(bitmap);
    size_t span = (size_t)(rect.width * bpp);
    BYTE* first = BitmapRow(bitmap, (LONG)rect.y) + rect.x * bpp;
    if (memcmp(pixel, pixel + 1, (size_t)bpp - 1) == 0) {
        memset(first, pixel[0], span);
    } else {
        for (BYTE* out = first; out < first + span; out += bpp) memcpy(out, pixel, bpp);
    }
    for (int64_t row = 1; row < rect.height; row++)
        memcpy(BitmapRow(bitmap, (LONG)(rect.y + row)) + rect.x * bpp, first, span);
}

static void ConvertPixels(BYTE* out, int outBpp, const BYTE* in, int inBpp, int64_t count)
{
    if (outBpp == inBpp) {
        memmove(out, in, (size_t)(count * inBpp));
        return;
    }
    for (int64_t i = 0; i < count; i++, out += outBpp, in += inBpp) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        if (outBpp == 4) out[3] = 0;
    }
}

static void CopyRect(BitmapObject* dest, BlitRect rect, const BitmapObject* source, int64_t sx,
                     int64_t sy)
{
    ClipStart(&rect.x, &rect.width, &sx);
    ClipStart(&sx, &rect.width, &rect.x);
    ClipStart(&rect.y, &rect.height, &sy);
    ClipStart(&sy, &rect.height, &rect.y);
    ClipEnd(rect.x, &rect.width, dest->width);
    ClipEnd(sx, &rect.width, source->width);
    ClipEnd(rect.y, &rect.height, dest->height);
    ClipEnd(sy, &rect.height, source->height);
    if (rect.width <= 0 || rect.height <= 0) return;
    int outBpp = BytesPerPixel(dest), inBpp = BytesPerPixel(source);
    // Within one bitmap, rows are taken in the order that reads each source
    // row before the copy overwrites it.
    int downwards = dest == source && rect.y > sy;
    for (int64_t i = 0; i < rect.height; i++) {
        int64_t row = downwards ? rect.height - 1 - i : i;
        BYTE* out = BitmapRow(dest, (LONG)(rect.y + row)) + rect.x * outBpp;
        const BYTE* in = BitmapRow(source, (LONG)(sy + row)) + sx * inBpp;
        ConvertPixels(out, outBpp, in, inBpp, rect.width);
    }
}

static BOOL PatBltBitmap(DcObject* dc, BlitRect rect, DWORD rop)
{
    BitmapObject* target = TargetBitmap(reinterpret_cast<HDC>(dc));
    if (!target) return FALSE;
    BYTE pixel[4] = {0, 0, 0, 0};
    if (rop == WHITENESS) memset(pixel, 255, sizeof pixel);
    if (rop == PATCOPY) {
        BrushObject* brush = dc->brush ? dc->brush : StockBrush(WHITE_BRUSH);
        if (brush->isNull) return TRUE;
        pixel[0] = (BYTE)(brush->color >> 16);
        pixel[1] = (BYTE)(brush->color >> 8);
        pixel[2] = (BYTE)brush->color;
    }
    FillRect(target, rect, pixel);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    BitmapObject* target = TargetBitmap(dest);
    if (!target || width < 0 || height < 0) return FALSE;
    BlitRect rect = {x, y, width, height};
    if (rop == BLACKNESS || rop == WHITENESS) return PatBltBitmap(AsDc(dest), rect, rop);
    if (rop != SRCCOPY) return FALSE;
    BitmapObject* from = TargetBitmap(source);
    if (!from) return FALSE;
    CopyRect(target, rect, from, sx, sy);
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    DcObject* object = AsDc(dc);
    if (!object) return FALSE;
    if (rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS) return FALSE;
    if (object->type == DC_TYPE_WINDOW) {
        if (!displayBackend || !displayBackend->patBltWindow) return FALSE;
        return displayBackend->patBltWindow(object, x, y, width, height, rop);
    }
    // A negative extent paints towards smaller coordinates, as on Windows.
    BlitRect rect = {x, y, width, height};
    if (rect.width < 0) rect.x += rect.width, rect.width = -rect.width;
    if (rect.height < 0) rect.y += rect.height, rect.height = -rect.height;
    return PatBltBitmap(object, rect, rop);
}
