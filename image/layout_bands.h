// The copying under both cube-layout cutters (8-bit and float): picture
// rows into the faces whose cells they cross, a band of rows at a time.
// Cutting a band at a time from the last row up lets the cutter give the
// picture's rows back behind each band while the faces' pages are first
// touched, so that the two together hold little more than the picture; and
// a band's rows are copied on several threads, since a face's fresh pages
// cost more to fault in than to fill.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/cube_layout.h"

struct LayoutBands {
    CubeLayout layout;
    const unsigned char* picture;  // rows of rowBytes, top first
    size_t rowBytes;               // one picture row; its pixels packed from its start
    size_t pixelBytes;
    int32_t side;                  // a face's width and height
    unsigned char* faces[6];       // CubeFace order, side x side packed pixels each
};

// The first row of the band that ends (exclusive) at row bottom: at most
// about 32 MiB of the picture and a sixth of a face's rows, so that what the
// faces take before the picture gives its rows back stays small and never
// passes one face's bytes.
[[nodiscard]] int32_t LayoutBandTop(const LayoutBands& cut, int32_t bottom);
// The bytes that picture rows [top, bottom) put into face (CubeFace).
[[nodiscard]] uint64_t LayoutBandFaceBytes(const LayoutBands& cut, int face, int32_t top, int32_t bottom);
// Copies picture rows [top, bottom) into their faces, a cell stored turned
// by 180 degrees turned back.
void CopyLayoutBand(const LayoutBands& cut, int32_t top, int32_t bottom);
