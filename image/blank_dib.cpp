// The black 24-bit bottom-up bitmap that the capture fills and the BMP loader
// converts into.
#include "image/blank_dib.h"

#include "platform/dib_header.h"

// The fill goes through a memory DC, so the bitmap is black on a platform
// that hands out DIB memory uninitialised.
static void FillBlack(HBITMAP bitmap, int32_t width, int32_t height)
{
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory) return;
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, nullptr, 0, 0, BLACKNESS);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

HBITMAP CreateBlankDib(int32_t width, int32_t height)
{
    // A negative height would make a top-down bitmap, which every user of
    // this one would read upside down.
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info = Dib24Info(width, height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (screen) ReleaseDC(nullptr, screen);
    if (!bitmap) return nullptr;
    FillBlack(bitmap, width, height);
    return bitmap;
}
