// Solid and stock brushes: a colour that PatBlt paints with PATCOPY.
#include <stdlib.h>

#include "platform/linux/gdi_internal.h"

// Kept in the order of the stock constants, since StockBrush uses the constant as the index.
static BrushObject stockBrushes[] = {
    {GDI_KIND_BRUSH, RGB(255, 255, 255), 0, 1, 0},  // WHITE_BRUSH
    {GDI_KIND_BRUSH, RGB(192, 192, 192), 0, 1, 0},  // LTGRAY_BRUSH
    {GDI_KIND_BRUSH, RGB(128, 128, 128), 0, 1, 0},  // GRAY_BRUSH
    {GDI_KIND_BRUSH, RGB(64, 64, 64), 0, 1, 0},     // DKGRAY_BRUSH
    {GDI_KIND_BRUSH, RGB(0, 0, 0), 0, 1, 0},        // BLACK_BRUSH
    {GDI_KIND_BRUSH, RGB(0, 0, 0), 1, 1, 0},        // NULL_BRUSH
};

BrushObject* StockBrush(int index)
{
    if (index < 0 || index >= (int)(sizeof stockBrushes / sizeof stockBrushes[0])) return nullptr;
    return &stockBrushes[index];
}

// Stock objects here are brushes only, so an index past NULL_BRUSH, such as a stock pen's, gives
// null.
HGDIOBJ GetStockObject(int object)
{
    return StockBrush(object);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    BrushObject* brush = static_cast<BrushObject*>(calloc(1, sizeof(BrushObject)));
    if (!brush) return nullptr;
    brush->kind = GDI_KIND_BRUSH;
    // Drops the top byte, leaving red lowest, then green and blue: 0x02FF8040 becomes 0x00FF8040.
    brush->color = color & 0x00FFFFFFu;
    return reinterpret_cast<HBRUSH>(brush);
}
