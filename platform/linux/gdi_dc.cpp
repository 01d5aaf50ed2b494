// Device contexts: the screen's, memory DCs holding a bitmap, and the hand-off
// of window DCs to the desktop back-end.
#include <stdlib.h>

#include "platform/linux/gdi_internal.h"

// Without a display the program still runs (the command-line tool), so the
// "screen" reports the largest output it can render, in true colour.
static const int kHeadlessScreenSize = 4096;
static const int kHeadlessBitsPerPixel = 32;

DcObject* NewDcObject(int type)
{
    DcObject* dc = static_cast<DcObject*>(calloc(1, sizeof(DcObject)));
    if (!dc) return nullptr;
    dc->kind = GDI_KIND_DC;
    dc->type = type;
    dc->bitmap = DefaultDcBitmap();
    dc->brush = StockBrush(WHITE_BRUSH);
    return dc;
}

static void Unselect(DcObject* dc)
{
    if (dc->bitmap && !dc->bitmap->isStock) dc->bitmap->selectedCount--;
    if (dc->brush && !dc->brush->isStock) dc->brush->selectedCount--;
    dc->bitmap = nullptr;
    dc->brush = nullptr;
}

void FreeDcObject(DcObject* dc)
{
    if (!dc) return;
    Unselect(dc);
    dc->kind = GDI_KIND_DEAD;
    free(dc);
}

HDC GetDC(HWND window)
{
    if (window) {
        if (displayBackend && displayBackend->getWindowDC) return displayBackend->getWindowDC(window);
        return nullptr;
    }
    return reinterpret_cast<HDC>(NewDcObject(DC_TYPE_SCREEN));
}

int ReleaseDC(HWND window, HDC dc)
{
    DcObject* object = AsDc(dc);
    if (!object) return 0;
    if (object->type == DC_TYPE_SCREEN) {
        FreeDcObject(object);
        return 1;
    }
    if (object->type == DC_TYPE_WINDOW && displayBackend && displayBackend->releaseWindowDC)
        return displayBackend->releaseWindowDC(window, dc);
    return 0;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!AsDc(dc)) return 0;
    if (index != HORZRES && index != VERTRES && index != BITSPIXEL) return 0;
    if (displayBackend && displayBackend->screenCaps) return displayBackend->screenCaps(index);
    return index == BITSPIXEL ? kHeadlessBitsPerPixel : kHeadlessScreenSize;
}

HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !AsDc(dc)) return nullptr;
    return reinterpret_cast<HDC>(NewDcObject(DC_TYPE_MEMORY));
}

// Only DCs made by CreateCompatibleDC are deleted here; the screen's and a
// window's are given back with ReleaseDC, a headless one with DeleteHeadlessDC.
BOOL DeleteDC(HDC dc)
{
    DcObject* object = AsDc(dc);
    if (!object || object->type != DC_TYPE_MEMORY) return FALSE;
    FreeDcObject(object);
    return TRUE;
}

// A bitmap goes only into a memory DC and only into one DC at a time, as on
// Windows; that is what lets DeleteObject refuse a bitmap still in use.
static HGDIOBJ SelectBitmap(DcObject* dc, BitmapObject* bitmap)
{
    if (dc->type != DC_TYPE_MEMORY) return nullptr;
    BitmapObject* previous = dc->bitmap ? dc->bitmap : DefaultDcBitmap();
    if (bitmap == previous) return previous;
    if (!bitmap->isStock && bitmap->selectedCount > 0) return nullptr;
    if (!bitmap->isStock) bitmap->selectedCount++;
    if (!previous->isStock) previous->selectedCount--;
    dc->bitmap = bitmap;
    return previous;
}

static HGDIOBJ SelectBrush(DcObject* dc, BrushObject* brush)
{
    BrushObject* previous = dc->brush ? dc->brush : StockBrush(WHITE_BRUSH);
    if (!brush->isStock) brush->selectedCount++;
    if (!previous->isStock) previous->selectedCount--;
    dc->brush = brush;
    return previous;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DcObject* target = AsDc(dc);
    if (!target) return nullptr;
    if (BitmapObject* bitmap = AsBitmap(object)) return SelectBitmap(target, bitmap);
    if (BrushObject* brush = AsBrush(object)) return SelectBrush(target, brush);
    return nullptr;
}
