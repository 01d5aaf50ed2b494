// LoadImageA for BMP files: the file decoded into a 24-bit bottom-up DIB
// section, whatever depth the file has. Only loads from files are served.
// The same decoding of bytes in memory (BitmapFromBmpBytes) is built for
// Windows too, whose own LoadImageA reads only files.
#include <stdint.h>
#include <stdlib.h>

#include "platform/bmp_bytes.h"
#include "platform/linux/bmp_decode.h"
#include "platform/dib_header.h"
#include "platform/file_read.h"
#include "platform/win32_api.h"

static HBITMAP CreateDibFor(const BmpInfo& info, void** bits)
{
    BITMAPINFO description = Dib24Info(info.width, info.height);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &description, DIB_RGB_COLORS, bits, nullptr, 0);
    if (screen) ReleaseDC(nullptr, screen);
    return bitmap;
}

HBITMAP BitmapFromBmpBytes(const unsigned char* bytes, size_t size)
{
    BmpInfo info;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (ReadBmpInfo(bytes, size, &info)) bitmap = CreateDibFor(info, &bits);
    if (bitmap && (!bits || !DecodeBmpRows(bytes, size, info, static_cast<uint8_t*>(bits)))) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

#if !defined(_WIN32)
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    (void)instance;
    // The file's own size is the only size served: no stretching on load.
    (void)cx;
    (void)cy;
    if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name)) return nullptr;
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    // The caller asks errno why a load failed; the read leaves it set.
    Failure unread = {};
    if (!ReadWholeFileBytes(name, &bytes, &size, &unread)) return nullptr;
    HBITMAP bitmap = BitmapFromBmpBytes(bytes, size);
    free(bytes);
    return bitmap;
}
#endif
