#include "image/float_cube_layout.h"

#include <stdlib.h>
#include <string.h>

#include "image/float_budget.h"

static void CutFace(const FloatImage& picture, int side, int column, int row, int turned, FloatImage* face)
{
    size_t rowFloats = 3 * (size_t)side, pictureRow = 3 * (size_t)picture.width;
    const float* origin = picture.pixels + (size_t)row * side * pictureRow + (size_t)column * rowFloats;
    for (int y = 0; y < side; ++y) {
        float* target = face->pixels + (size_t)y * rowFloats;
        if (!turned) {
            memcpy(target, origin + (size_t)y * pictureRow, rowFloats * sizeof(float));
            continue;
        }
        const float* source = origin + (size_t)(side - 1 - y) * pictureRow;
        for (int x = 0; x < side; ++x) memcpy(target + 3 * x, source + 3 * (side - 1 - x), 3 * sizeof(float));
    }
}

// The picture kept to its first width x height pixels, the rest given back
// to the system and to the budget. A block that cannot be made smaller
// where it is stays as it was (the budget counts what is held).
static void KeepTopLeft(FloatImage* picture, int32_t width, int32_t height)
{
    size_t rowFloats = 3 * (size_t)width, pictureRow = 3 * (size_t)picture->width;
    if (width != picture->width)
        for (int32_t y = 1; y < height; ++y)
            memmove(picture->pixels + (size_t)y * rowFloats, picture->pixels + (size_t)y * pictureRow,
                    rowFloats * sizeof(float));
    if (width < 1 || height < 1) {
        ReleaseFloatImage(picture);
        return;
    }
    uint64_t bytes = FloatImageBytes(width, height);
    picture->width = width;
    picture->height = height;
    if (float* smaller = static_cast<float*>(realloc(picture->pixels, (size_t)bytes))) {
        picture->pixels = smaller;
        ReturnFloatBytes(picture->byteSize - bytes);
        picture->byteSize = bytes;
    }
}

int CutFloatCubeLayout(FloatImage* picture, CubeLayout layout, FloatImage faces[6], Failure* failure)
{
    int ok = 1, columns = 0, rows = 0;
    if (!picture->pixels) ok = Fail(failure, FailureNoPixels);
    else if (!CubeLayoutFits(layout, picture->width, picture->height) || !CubeLayoutGrid(layout, &columns, &rows))
        ok = FailWithSize(failure, FailureNoCubeLayout, picture->width, picture->height);
    int side = ok ? picture->width / columns : 0;
    for (int row = rows - 1; row >= 0 && ok; --row) {
        for (int column = columns - 1; column >= 0 && ok; --column) {
            for (int face = 0; face < 6 && ok; ++face) {
                int faceColumn, faceRow, turned;
                if (!CubeLayoutCellOf(layout, face, &faceColumn, &faceRow, &turned) || faceColumn != column ||
                    faceRow != row)
                    continue;
                ok = AllocateFloatImage(&faces[face], side, side, failure);
                if (ok) CutFace(*picture, side, column, row, turned, &faces[face]);
            }
            // A single row of faces closes up after each; rows of several
            // are let go once their last cell is cut.
            if (ok && rows == 1) KeepTopLeft(picture, column * side, side);
        }
        if (ok && rows > 1) KeepTopLeft(picture, picture->width, row * side);
    }
    ReleaseFloatImage(picture);
    if (!ok)
        for (int face = 0; face < 6; ++face) ReleaseFloatImage(&faces[face]);
    return ok;
}
