#include "image/cube_layout.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>


namespace {

struct Cell {
    int column, row;
    int turned;  // stored turned by 180 degrees
};

struct LayoutShape {
    const char* name;
    int columns, rows;
    Cell cells[6];  // CubeFace order: Back, Front, Left, Right, Bottom, Top
};

const LayoutShape kShapes[] = {
    {"", 0, 0, {}},
    {"hcross", 4, 3, {{3, 1, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 2, 0}, {1, 0, 0}}},
    {"vcross", 3, 4, {{1, 3, 1}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 2, 0}, {1, 0, 0}}},
    {"hstrip", 6, 1, {{5, 0, 0}, {4, 0, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}, {2, 0, 0}}},
    {"vstrip", 1, 6, {{0, 5, 0}, {0, 4, 0}, {0, 1, 0}, {0, 0, 0}, {0, 3, 0}, {0, 2, 0}}},
};

// Copies one side x side cell, turned by 180 degrees when asked: rows in
// reverse order and each row's pixels reversed.
void CopyCell(const ImageRecord& picture, int side, const Cell& cell, unsigned char* out)
{
    size_t rowBytes = (size_t)side * 4;
    const unsigned char* origin =
        picture.pixels + (size_t)cell.row * side * picture.stride + (size_t)cell.column * rowBytes;
    for (int y = 0; y < side; ++y) {
        unsigned char* target = out + (size_t)y * rowBytes;
        if (!cell.turned) {
            memcpy(target, origin + (size_t)y * picture.stride, rowBytes);
            continue;
        }
        const unsigned char* source = origin + (size_t)(side - 1 - y) * picture.stride;
        for (int x = 0; x < side; ++x) memcpy(target + 4 * x, source + 4 * (side - 1 - x), 4);
    }
}

}  // namespace

int CubeLayoutGrid(CubeLayout layout, int32_t* columns, int32_t* rows)
{
    if (layout <= CubeLayoutNone || layout > VerticalStrip) return 0;
    *columns = kShapes[layout].columns;
    *rows = kShapes[layout].rows;
    return 1;
}

int CubeLayoutFits(CubeLayout layout, int32_t width, int32_t height)
{
    if (layout <= CubeLayoutNone || layout > VerticalStrip || width <= 0 || height <= 0) return 0;
    const LayoutShape& shape = kShapes[layout];
    return width % shape.columns == 0 && height % shape.rows == 0 && width / shape.columns == height / shape.rows;
}

CubeLayout CubeLayoutOfSize(int32_t width, int32_t height)
{
    for (CubeLayout layout : {HorizontalCross, VerticalCross, HorizontalStrip, VerticalStrip})
        if (CubeLayoutFits(layout, width, height)) return layout;
    return CubeLayoutNone;
}

const char* CubeLayoutName(CubeLayout layout)
{
    return layout > CubeLayoutNone && layout <= VerticalStrip ? kShapes[layout].name : "";
}

CubeLayout CubeLayoutNamed(const char* name)
{
    for (CubeLayout layout : {HorizontalCross, VerticalCross, HorizontalStrip, VerticalStrip})
        if (name && strcmp(name, kShapes[layout].name) == 0) return layout;
    return CubeLayoutNone;
}

int CubeLayoutCellOf(CubeLayout layout, int face, int* column, int* row, int* turned)
{
    if (layout <= CubeLayoutNone || layout > VerticalStrip || face < 0 || face > 5) return 0;
    const Cell& cell = kShapes[layout].cells[face];
    *column = cell.column, *row = cell.row, *turned = cell.turned;
    return 1;
}

// Why a picture of this size cannot be cut as layout.
static int RefuseShape(const ImageRecord& picture, CubeLayout layout, Failure* failure)
{
    if (layout <= CubeLayoutNone || layout > VerticalStrip)
        return FailWithSize(failure, FailureNoCubeLayout, picture.width, picture.height);
    FailWithSize(failure, FailureNotThatLayout, picture.width, picture.height);
    if (failure && failure->code == FailureNotThatLayout && !failure->what) failure->what = kShapes[layout].name;
    return 0;
}

int SplitCubeLayout(const ImageRecord& picture, CubeLayout layout, ImageRecord faces[6], Failure* failure)
{
    for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
    if (!picture.pixels) return Fail(failure, FailureNoPixels);
    if (!CubeLayoutFits(layout, picture.width, picture.height)) return RefuseShape(picture, layout, failure);
    const LayoutShape& shape = kShapes[layout];
    int side = picture.width / shape.columns;
    size_t faceBytes = (size_t)side * side * 4;
    for (int face = 0; face < 6; ++face) {
        unsigned char* pixels = static_cast<unsigned char*>(malloc(faceBytes));
        if (!pixels) {
            for (int f = 0; f < 6; ++f) ReleaseImage(&faces[f]);
            return Fail(failure, FailureNoMemory);
        }
        CopyCell(picture, side, shape.cells[face], pixels);
        AdoptPixels(&faces[face], pixels, side, side);
    }
    return 1;
}

// The picture kept to its first width x height pixels, the rest given back.
// A block that cannot be made smaller where it is stays as it was: the
// pixels are the same either way.
static void KeepTopLeft(ImageRecord* picture, int32_t width, int32_t height)
{
    size_t rowBytes = (size_t)width * 4;
    if (width != picture->width)
        for (int32_t y = 1; y < height; ++y)
            memmove(picture->pixels + (size_t)y * rowBytes, picture->pixels + (size_t)y * picture->stride, rowBytes);
    size_t bytes = rowBytes * (size_t)height;
    if (bytes == 0) {
        ReleaseImage(picture);
        return;
    }
    if (unsigned char* smaller = static_cast<unsigned char*>(realloc(picture->pixels, bytes))) picture->pixels = smaller;
    picture->width = width;
    picture->height = height;
    picture->stride = (int32_t)rowBytes;
    picture->byteSize = (uint32_t)bytes;
}

static int CutFace(const ImageRecord& picture, int side, const Cell& cell, ImageRecord* face, Failure* failure)
{
    unsigned char* pixels = static_cast<unsigned char*>(malloc((size_t)side * side * 4));
    if (!pixels) return Fail(failure, FailureNoMemory);
    CopyCell(picture, side, cell, pixels);
    AdoptPixels(face, pixels, side, side);
    return 1;
}

int CutCubeLayout(ImageRecord* picture, CubeLayout layout, ImageRecord faces[6], Failure* failure)
{
    for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
    int ok = 1;
    if (!picture->pixels) ok = Fail(failure, FailureNoPixels);
    else if (!CubeLayoutFits(layout, picture->width, picture->height)) ok = RefuseShape(*picture, layout, failure);
    if (!ok || picture->bitmap || picture->stride != picture->width * 4) {
        if (ok) ok = SplitCubeLayout(*picture, layout, faces, failure);
        ReleaseImage(picture);
        return ok;
    }
    const LayoutShape& shape = kShapes[layout];
    int side = picture->width / shape.columns;
    for (int row = shape.rows - 1; row >= 0 && ok; --row) {
        for (int column = shape.columns - 1; column >= 0 && ok; --column) {
            for (int face = 0; face < 6 && ok; ++face)
                if (shape.cells[face].row == row && shape.cells[face].column == column)
                    ok = CutFace(*picture, side, shape.cells[face], &faces[face], failure);
            // A single row of faces closes up after each; rows of several
            // are let go once their last cell is cut.
            if (ok && shape.rows == 1) KeepTopLeft(picture, column * side, side);
        }
        if (ok && shape.rows > 1) KeepTopLeft(picture, picture->width, row * side);
    }
    ReleaseImage(picture);
    if (!ok)
        for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
    return ok;
}
