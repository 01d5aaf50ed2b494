#include "image/float_cube_layout.h"

#include <stdlib.h>

#include "image/float_budget.h"
#include "image/layout_bands.h"

// The picture kept to its first rows, the rest given back to the system and
// to the budget. A block that cannot be made smaller where it is stays as
// it was (the budget counts what is held).
static void KeepTopRows(FloatImage* picture, int32_t rows)
{
    if (rows < 1) {
        ReleaseFloatImage(picture);
        return;
    }
    uint64_t bytes = FloatImageBytes(picture->width, rows);
    picture->height = rows;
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
    const int32_t side = ok ? picture->width / columns : 0;
    LayoutBands cut = {layout, nullptr, FloatImageBytes(picture->width, 1), 12, side, {}};
    // The faces are plain allocations whose pages are first touched band by
    // band: each counts against the budget what its bands have filled.
    for (int face = 0; face < 6 && ok; ++face) {
        float* pixels = static_cast<float*>(malloc((size_t)FloatImageBytes(side, side)));
        if (!pixels) ok = Fail(failure, FailureNoMemory);
        faces[face] = FloatImage{pixels, side, side, 0};
        cut.faces[face] = reinterpret_cast<unsigned char*>(pixels);
    }
    for (int32_t bottom = picture->height; ok && bottom > 0;) {
        const int32_t top = LayoutBandTop(cut, bottom);
        uint64_t filled[6], bytes = 0;
        for (int face = 0; face < 6; ++face) bytes += filled[face] = LayoutBandFaceBytes(cut, face, top, bottom);
        if (!(ok = ReserveFloatBytes(bytes, side, side, failure))) break;
        for (int face = 0; face < 6; ++face) faces[face].byteSize += filled[face];
        cut.picture = reinterpret_cast<const unsigned char*>(picture->pixels);
        CopyLayoutBand(cut, top, bottom);
        KeepTopRows(picture, bottom = top);
    }
    ReleaseFloatImage(picture);
    if (!ok)
        for (int face = 0; face < 6; ++face) ReleaseFloatImage(&faces[face]);
    return ok;
}
