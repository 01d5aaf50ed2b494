/*
 * Cuts one picture holding six cube faces into six images, using a constant table of each layout's
 * grid and face cells. Both cutting functions empty the face records, check the size, allocate the
 * faces and have the layout bands copied into them. One copies all rows as a single band and
 * leaves the picture alone; the other works from the last row up and shrinks the picture after
 * each band.
 */
#include "image/cube_layout.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "image/layout_bands.h"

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

// Indexed by CubeLayout, so the rows must keep the enum's order. The empty first row is
// CubeLayoutNone; its 0 columns would be divided by if a caller did not refuse that layout first.
// In hcross, Back at {3, 1, 0} is the last cell of the middle row.
const LayoutShape kShapes[] = {
    {"", 0, 0, {}},
    {"hcross", 4, 3, {{3, 1, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 2, 0}, {1, 0, 0}}},
    {"vcross", 3, 4, {{1, 3, 1}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 2, 0}, {1, 0, 0}}},
    {"hstrip", 6, 1, {{5, 0, 0}, {4, 0, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}, {2, 0, 0}}},
    {"vstrip", 1, 6, {{0, 5, 0}, {0, 4, 0}, {0, 1, 0}, {0, 0, 0}, {0, 3, 0}, {0, 2, 0}}},
};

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
    // 4096 x 3072 fits the horizontal cross, as 4096 / 4 and 3072 / 3 both give 1024.
    return width % shape.columns == 0 && height % shape.rows == 0 && width / shape.columns == height / shape.rows;
}

CubeLayout CubeLayoutOfSize(int32_t width, int32_t height)
{
    // The four aspect ratios differ, so at most one layout fits and the order of trial does not
    // matter.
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
    // Names the layout only if this failure is the one recorded and has no text yet; the name is a
    // static string, so the pointer stays valid.
    if (failure && failure->code == FailureNotThatLayout && !failure->what) failure->what = kShapes[layout].name;
    return 0;
}

// Faces of a picture's side allocated, uninitialised, and the bands that fill them.
static int AllocateFaces(const ImageRecord& picture, CubeLayout layout, ImageRecord faces[6], LayoutBands* cut,
                         Failure* failure)
{
    // Callers have checked the fit, so the columns are not 0 and the height gives the same side.
    int side = picture.width / kShapes[layout].columns;
    *cut = LayoutBands{layout, picture.pixels, (size_t)picture.stride, 4, side, {}};
    for (int face = 0; face < 6; ++face) {
        unsigned char* pixels = static_cast<unsigned char*>(malloc((size_t)side * side * 4));
        if (!pixels) {
            for (int f = 0; f < 6; ++f) ReleaseImage(&faces[f]);
            return Fail(failure, FailureNoMemory);
        }
        AdoptPixels(&faces[face], pixels, side, side);
        cut->faces[face] = pixels;
    }
    return 1;
}

int SplitCubeLayout(const ImageRecord& picture, CubeLayout layout, ImageRecord faces[6], Failure* failure)
{
    // The faces are released before the picture is read, so they must be initialised records and
    // must not include the picture.
    for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
    if (!picture.pixels) return Fail(failure, FailureNoPixels);
    if (!CubeLayoutFits(layout, picture.width, picture.height)) return RefuseShape(picture, layout, failure);
    LayoutBands cut;
    if (!AllocateFaces(picture, layout, faces, &cut, failure)) return 0;
    CopyLayoutBand(cut, 0, picture.height);
    return 1;
}

// The picture kept to its first rows, the rest given back. A block that
// cannot be made smaller where it is stays as it was: the rows kept are the
// same either way.
static void KeepTopRows(ImageRecord* picture, int32_t rows)
{
    // Zero bytes are handled apart because realloc to size 0 may free the block and return null,
    // which would look like a failed shrink and leave a dangling pointer.
    size_t bytes = (size_t)picture->stride * (size_t)rows;
    if (bytes == 0) {
        ReleaseImage(picture);
        return;
    }
    if (unsigned char* smaller = static_cast<unsigned char*>(realloc(picture->pixels, bytes))) picture->pixels = smaller;
    picture->height = rows;
    picture->byteSize = (uint32_t)bytes;
}

int CutCubeLayout(ImageRecord* picture, CubeLayout layout, ImageRecord faces[6], Failure* failure)
{
    for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
    int ok = 1;
    if (!picture->pixels) ok = Fail(failure, FailureNoPixels);
    else if (!CubeLayoutFits(layout, picture->width, picture->height)) ok = RefuseShape(*picture, layout, failure);
    // Shrinking in place needs packed rows and no bitmap; other pictures are cut whole. A refused
    // picture comes this way too, so that it is still released.
    if (!ok || picture->bitmap || picture->stride != picture->width * 4) {
        if (ok) ok = SplitCubeLayout(*picture, layout, faces, failure);
        ReleaseImage(picture);
        return ok;
    }
    LayoutBands cut;
    ok = AllocateFaces(*picture, layout, faces, &cut, failure);
    // Going upwards leaves the finished rows at the end of the block, where realloc can drop them.
    // Each top must lie below its bottom in value, or the loop would not end.
    for (int32_t bottom = picture->height; ok && bottom > 0;) {
        int32_t top = LayoutBandTop(cut, bottom);
        CopyLayoutBand(cut, top, bottom);
        KeepTopRows(picture, bottom = top);
        // The shrink may have moved the block, so the next band must read from the new address.
        cut.picture = picture->pixels;
    }
    ReleaseImage(picture);
    if (!ok)
        for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
    return ok;
}
