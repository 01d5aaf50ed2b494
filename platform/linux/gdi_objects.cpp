/*
 * Turns opaque handles back into records and frees the bitmaps and brushes among them. Each As
 * function compares the record's leading kind word and yields null for a null handle or another
 * kind, so callers test the result instead of the handle. DeleteObject tries the bitmap and brush
 * kinds in turn; DCs and GL contexts match neither and are refused.
 */
#include "platform/linux/gdi_objects.h"

#include <stdlib.h>
#include <string.h>

const DisplayBackend* displayBackend = nullptr;

// Records differ in alignment, so the kind is read as bytes before the
// handle is taken for any particular record.
static int HasKind(const void* object, uint32_t kind)
{
    uint32_t found = 0;
    if (object) memcpy(&found, object, sizeof found);
    return object && found == kind;
}

BitmapObject* AsBitmap(HGDIOBJ object)
{
    return HasKind(object, GDI_KIND_BITMAP) ? static_cast<BitmapObject*>(object) : nullptr;
}

BrushObject* AsBrush(HGDIOBJ object)
{
    return HasKind(object, GDI_KIND_BRUSH) ? static_cast<BrushObject*>(object) : nullptr;
}

DcObject* AsDc(HDC dc)
{
    return HasKind(dc, GDI_KIND_DC) ? reinterpret_cast<DcObject*>(dc) : nullptr;
}

GlContextObject* AsGlContext(HGLRC context)
{
    return HasKind(context, GDI_KIND_GLCONTEXT) ? reinterpret_cast<GlContextObject*>(context)
                                                : nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (BitmapObject* bitmap = AsBitmap(object)) {
        if (bitmap->isStock) return TRUE;
        // SelectObject raised this count; freeing now would leave a DC pointing at released
        // memory.
        if (bitmap->selectedCount > 0) return FALSE;
        free(bitmap->bits);
        bitmap->kind = GDI_KIND_DEAD;
        free(bitmap);
        return TRUE;
    }
    if (BrushObject* brush = AsBrush(object)) {
        if (brush->isStock) return TRUE;
        if (brush->selectedCount > 0) return FALSE;
        brush->kind = GDI_KIND_DEAD;
        free(brush);
        return TRUE;
    }
    return FALSE;
}
