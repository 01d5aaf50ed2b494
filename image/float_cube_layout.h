// One float picture holding all six faces, cut into six float faces as
// SplitCubeLayout (image/cube_layout.h) cuts an 8-bit one: the same
// layouts, cells and turns.
#pragma once

#include "image/cube_layout.h"
#include "image/float_image.h"

// picture must fit layout (CubeLayoutFits); faces must be empty. As
// CutCubeLayout does, the picture is given back as its faces are cut (from
// the last row of cells up, a strip from its right end), so at most one
// face's bytes are held beside it; the picture is released either way.
// 1 on success; 0 with every face released and the cause (the memory
// budget, out of memory).
[[nodiscard]] int CutFloatCubeLayout(FloatImage* picture, CubeLayout layout, FloatImage faces[6], Failure* failure);
