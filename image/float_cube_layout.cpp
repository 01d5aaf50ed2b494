#include "image/float_cube_layout.h"

#include <string.h>

int SplitFloatCubeLayout(const FloatImage& picture, CubeLayout layout, FloatImage faces[6], Failure* failure)
{
    if (!picture.pixels) return Fail(failure, FailureNoPixels);
    if (!CubeLayoutFits(layout, picture.width, picture.height))
        return FailWithSize(failure, FailureNoCubeLayout, picture.width, picture.height);
    int column = 0, row = 0, turned = 0;
    int columns = 0;
    for (int face = 0; face < 6; ++face)
        if (CubeLayoutCellOf(layout, face, &column, &row, &turned) && column + 1 > columns) columns = column + 1;
    // Every layout has a face in its last column.
    int side = picture.width / columns;
    size_t rowFloats = 3 * (size_t)side, pictureRow = 3 * (size_t)picture.width;
    for (int face = 0; face < 6; ++face) {
        if (!AllocateFloatImage(&faces[face], side, side, failure)) {
            for (int f = 0; f < 6; ++f) ReleaseFloatImage(&faces[f]);
            return 0;
        }
        (void)CubeLayoutCellOf(layout, face, &column, &row, &turned);
        const float* origin = picture.pixels + (size_t)row * side * pictureRow + (size_t)column * rowFloats;
        for (int y = 0; y < side; ++y) {
            float* target = faces[face].pixels + (size_t)y * rowFloats;
            if (!turned) {
                memcpy(target, origin + (size_t)y * pictureRow, rowFloats * sizeof(float));
                continue;
            }
            const float* source = origin + (size_t)(side - 1 - y) * pictureRow;
            for (int x = 0; x < side; ++x) memcpy(target + 3 * x, source + 3 * (side - 1 - x), 3 * sizeof(float));
        }
    }
    return 1;
}
