// One float picture holding all six faces, cut into six float faces as
// SplitCubeLayout (image/cube_layout.h) cuts an 8-bit one: the same
// layouts, cells and turns.
#pragma once

#include "image/cube_layout.h"
#include "image/float_image.h"

// picture must fit layout (CubeLayoutFits); faces must be empty. 1 on
// success; 0 with every face released and the cause (the memory budget,
// out of memory).
[[nodiscard]] int SplitFloatCubeLayout(const FloatImage& picture, CubeLayout layout, FloatImage faces[6],
                                       Failure* failure);
