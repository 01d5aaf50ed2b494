// One float picture holding all six faces, cut into six float faces as
// SplitCubeLayout (image/cube_layout.h) cuts an 8-bit one: the same
// layouts, cells and turns.
#pragma once

#include "image/cube_layout.h"
#include "image/float_image.h"

// faces must be empty. As CutCubeLayout does, the picture is given back a
// band of rows at a time as its faces are filled, so that the two never
// hold much more than the picture alone, and the budget counts what each
// holds; the picture is released either way. 1 on success; 0 with every
// face released and the cause (no pixels, not a layout, the memory budget,
// out of memory).
[[nodiscard]] int CutFloatCubeLayout(FloatImage* picture, CubeLayout layout, FloatImage faces[6], Failure* failure);
