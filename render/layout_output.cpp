// A cross or strip of faces in the cells --cross reads, so that reading the
// picture back gives the faces it was made from.
#include "render/environment_output.h"

namespace {
struct LayoutDraw {
    OutputJob job;
    CubeLayout layout;
    int32_t faceSize;
    int cellFace[6][6];  // [row][column]: the face in each cell, -1 for none
    int turned[6];        // CubeFace: stored turned by 180 degrees
};
}  // namespace

// Maps a point of the output picture to a direction, or returns 0 in a cell without a face. With
// faceSize 100, the point (250, 130) falls in column 2, row 1, at u = 0.5, v = 0.3.
static int LayoutDirection(const void* context, double x, double y, float direction[3])
{
    const LayoutDraw& draw = *static_cast<const LayoutDraw*>(context);
    int32_t column = (int32_t)(x / draw.faceSize), row = (int32_t)(y / draw.faceSize);
    if (column < 0 || column > 5 || row < 0 || row > 5) return 0;
    int face = draw.cellFace[row][column];
    if (face < 0) return 0;
    double u = (x - (double)column * draw.faceSize) / draw.faceSize;
    double v = (y - (double)row * draw.faceSize) / draw.faceSize;
    // A half turn reverses both axes: (0.25, 0.1) is read at (0.75, 0.9).
    if (draw.turned[face]) u = 1.0 - u, v = 1.0 - v;
    FaceDirection(face, u, v, direction);
    return 1;
}

int WriteLayoutOutput(const char* path, const OutputJob& job, CubeLayout layout, int32_t faceSize, Failure* failure)
{
    int32_t columns = 0, rows = 0;
    if (!CubeLayoutGrid(layout, &columns, &rows)) return Fail(failure, FailureNoCubeLayout);
    // The products are taken in 64 bits so a huge faceSize cannot wrap past the test. With six
    // columns, 10922 passes (65532) and 10923 is refused (65538).
    if (faceSize < 1 || (int64_t)faceSize * columns > 65536 || (int64_t)faceSize * rows > 65536)
        return FailWithSize(failure, FailureSizeOutOfRange, faceSize, faceSize);
    LayoutDraw draw = {};
    draw.job = job;
    draw.layout = layout;
    draw.faceSize = faceSize;
    // The zeroed draw would show face 0 in every cell, so all are marked empty before the faces
    // are placed.
    for (auto& row : draw.cellFace)
        for (int& cell : row) cell = -1;
    for (int face = 0; face < 6; ++face) {
        int column = 0, row = 0, turned = 0;
        if (!CubeLayoutCellOf(layout, face, &column, &row, &turned)) return Fail(failure, FailureNoCubeLayout);
        draw.cellFace[row][column] = face;
        draw.turned[face] = turned;
    }
    // remap points at the local draw, so it is good only until this function returns.
    const RemapJob remap = {job.environment, columns * faceSize, rows * faceSize, job.samples, job.threads,
                            LayoutDirection, &draw};
    return WriteRemapped(path, remap, job.floatOutput, failure);
}
