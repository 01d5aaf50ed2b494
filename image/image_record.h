// The decoded form of every image: 32-bit R, G, B, A pixels, top row first,
// rows packed, plus the pixel operations that prepare cube faces.
#pragma once

#include <stdint.h>
#include <string.h>

#include "platform/win32_api.h"

// How decoded rows lie against the picture the file shows: turned left for
// right, upside down, or both. Cube faces are turned so for the pass; a
// loader that writes its rows that way as it decodes spares a second pass
// over the whole picture.
struct RowPlacement {
    int32_t mirrored;  // each row's pixels right to left
    int32_t flipped;   // the last row first
};

struct ImageRecord {
    unsigned char* pixels;  // owned; byteSize bytes
    HBITMAP bitmap;         // owned; only BMP faces keep one
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    uint32_t byteSize;
    int32_t stride;
    int32_t bottomUp;
    RowPlacement placement;  // as the rows lie; (0, 0) unless a load was asked to turn them
};

// Indexes of the six faces in every per-face table.
enum CubeFace { Back = 0, Front = 1, Left = 2, Right = 3, Bottom = 4, Top = 5 };

void ReleaseImage(ImageRecord* record);
void ReleasePixels(ImageRecord* record);
int FlipRows(unsigned char* data, uint32_t rowBytes, uint32_t rowCount);
int MirrorRows(unsigned char* data, uint32_t rowBytes, uint32_t rowCount);
// Turns the record's pixels from the placement they have to wanted, by the
// passes the loader did not fold into its decoding (none when it did).
void PlaceRows(ImageRecord* record, RowPlacement wanted);
// Where row y of the picture, as the file shows it, goes in a picture of
// height rows laid out by placement.
inline uint32_t PlacedRow(RowPlacement placement, uint32_t y, uint32_t height)
{
    return placement.flipped ? height - 1 - y : y;
}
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
