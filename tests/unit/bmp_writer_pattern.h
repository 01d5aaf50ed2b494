// The bitmaps the BMP writer tests write: CreateBlankDib's, filled with a
// pattern in which every pixel has its own colour, and owned for the length
// of a test.
#pragma once

#include "image/blank_dib.h"
#include "platform/win32_api.h"

namespace bmp_writer_test {

inline BITMAP Describe(HBITMAP bitmap)
{
    BITMAP d = {};
    GetObjectA(bitmap, sizeof d, &d);
    return d;
}

// Every pixel gets its own colour: blue x, green y, red 200.
inline HBITMAP Pattern(int width, int height)
{
    HBITMAP bitmap = CreateBlankDib(width, height);
    BITMAP d = Describe(bitmap);
    unsigned char* bits = static_cast<unsigned char*>(d.bmBits);
    for (int row = 0; row < height; row++)  // stored rows, bottom row first
        for (int x = 0; x < width; x++) {
            unsigned char* p = bits + row * d.bmWidthBytes + 3 * x;
            p[0] = (unsigned char)x, p[1] = (unsigned char)row, p[2] = 200;
        }
    return bitmap;
}

// Owns a bitmap for the length of a test, so one that stops at a failed
// assertion still frees it.
struct OwnedBitmap {
    HBITMAP handle;
    explicit OwnedBitmap(HBITMAP bitmap) : handle(bitmap) {}
    ~OwnedBitmap()
    {
        if (handle) DeleteObject(handle);
    }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    operator HBITMAP() const { return handle; }
};

}  // namespace bmp_writer_test
