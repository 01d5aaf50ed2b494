// Helpers shared by the GDI files of the Linux back-end (bitmaps, DCs,
// brushes, blits); not part of the interface the program sees.
#pragma once

#include "platform/linux/gdi_objects.h"

// The 1 x 1 monochrome bitmap a new memory DC holds, as on Windows; it is
// what SelectObject hands back when the caller's bitmap is first selected.
BitmapObject* DefaultDcBitmap(void);
BrushObject* StockBrush(int index);

// Start of row y counted from the top, whatever the bitmap's row order.
BYTE* BitmapRow(const BitmapObject* bitmap, LONG y);

// A new DC of the given type holding the default bitmap and the white brush.
DcObject* NewDcObject(int type);
void FreeDcObject(DcObject* dc);
