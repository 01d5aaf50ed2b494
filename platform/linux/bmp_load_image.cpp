// LoadImageA for BMP files: the file decoded into a 24-bit bottom-up DIB
// section, whatever depth the file has. Only loads from files are served.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/linux/bmp_decode.h"
#include "platform/win32_api.h"

// The whole file in one allocation, or null. Files past 32-bit sizes cannot
// describe a bitmap we could create, so they are not read at all.
static uint8_t* ReadFileBytes(const char* path, size_t* size)
{
    FILE* file = fopen(path, "rb");
    if (!file) return nullptr;
    uint8_t* bytes = nullptr;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
    if (length >= 0 && (unsigned long)length <= UINT32_MAX && fseek(file, 0, SEEK_SET) == 0) {
        bytes = static_cast<uint8_t*>(malloc(length ? (size_t)length : 1));
        if (bytes && fread(bytes, 1, (size_t)length, file) != (size_t)length) {
            free(bytes);
            bytes = nullptr;
        }
        *size = (size_t)length;
    }
    fclose(file);
    return bytes;
}

static HBITMAP CreateDibFor(const BmpInfo& info, void** bits)
{
    BITMAPINFO description = {};
    description.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    description.bmiHeader.biWidth = info.width;
    description.bmiHeader.biHeight = info.height;  // positive: bottom row first
    description.bmiHeader.biPlanes = 1;
    description.bmiHeader.biBitCount = 24;
    description.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &description, DIB_RGB_COLORS, bits, nullptr, 0);
    if (screen) ReleaseDC(nullptr, screen);
    return bitmap;
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    (void)instance;
    // The file's own size is the only size served: no stretching on load.
    (void)cx;
    (void)cy;
    if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name)) return nullptr;
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(name, &size);
    if (!bytes) return nullptr;
    BmpInfo info;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (ReadBmpInfo(bytes, size, &info)) bitmap = CreateDibFor(info, &bits);
    if (bitmap && (!bits || !DecodeBmpRows(bytes, size, info, static_cast<uint8_t*>(bits)))) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    free(bytes);
    return bitmap;
}
