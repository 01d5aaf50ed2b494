#include "platform/linux/gdi_objects.h"

#include <stdlib.h>

const DisplayBackend* displayBackend = nullptr;

BitmapObject* AsBitmap(HGDIOBJ object)
{
    BitmapObject* bitmap = static_cast<BitmapObject*>(object);
    return bitmap && bitmap->kind == GDI_KIND_BITMAP ? bitmap : nullptr;
}

BrushObject* AsBrush(HGDIOBJ object)
{
    BrushObject* brush = static_cast<BrushObject*>(object);
    return brush && brush->kind == GDI_KIND_BRUSH ? brush : nullptr;
}

DcObject* AsDc(HDC dc)
{
    DcObject* object = reinterpret_cast<DcObject*>(dc);
    return object && object->kind == GDI_KIND_DC ? object : nullptr;
}

GlContextObject* AsGlContext(HGLRC context)
{
    GlContextObject* object = reinterpret_cast<GlContextObject*>(context);
    return object && object->kind == GDI_KIND_GLCONTEXT ? object : nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (BitmapObject* bitmap = AsBitmap(object)) {
        if (bitmap->isStock) return TRUE;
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
