// The decoded form of every image: 32-bit R, G, B, A pixels, top row first,
// rows packed, plus the pixel operations that prepare cube faces.
#pragma once

#include <stdint.h>
#include <string.h>

#include "platform/win32_api.h"

struct ImageRecord {
    unsigned char* pixels;  // owned; byteSize bytes
    HBITMAP bitmap;         // owned; only BMP faces keep one
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    uint32_t byteSize;
    int32_t stride;
    int32_t bottomUp;
};

// Indexes of the six faces in every per-face table.
enum CubeFace { Back = 0, Front = 1, Left = 2, Right = 3, Bottom = 4, Top = 5 };

void ReleaseImage(ImageRecord* record);
void ReleasePixels(ImageRecord* record);
int FlipRows(unsigned char* data, uint32_t rowBytes, uint32_t rowCount);
int MirrorRows(unsigned char* data, uint32_t rowBytes, uint32_t rowCount);
void ClearBorderAlpha(int32_t width, int32_t height, unsigned char* pixels);
// Gives record the decoded width x height RGBA pixels (a checked size, at
// most the image limit) with the sizes that describe them.
void AdoptPixels(ImageRecord* record, unsigned char* pixels, int32_t width, int32_t height);

// One opaque pixel assembled first and stored in one go: byte stores through
// a pixel pointer that may alias the loader's source bytes would each stand alone.
inline void StoreOpaquePixel(unsigned char* pixel, unsigned char r, unsigned char g, unsigned char b)
{
    const unsigned char rgba[4] = {r, g, b, 255};
    memcpy(pixel, rgba, 4);
}
