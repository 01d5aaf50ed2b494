// One picture holding all six faces, cut into six face images. The four
// layouts and their conventions (faces as Lumivex takes them: seen from the
// cube's centre, Top's lower edge meeting Front, Bottom's upper edge meeting
// Front):
//   horizontal cross, 4 x 3 faces:   . T . .    vertical cross, 3 x 4:   . T .
//                                    L F R B                             L F R
//                                    . D . .                             . D .
//                                                                        . B .
//   (D is Bottom; in the vertical cross Back is stored turned by 180 degrees,
//   so that its lower edge meets Bottom)
//   horizontal strip, 6 x 1, and vertical strip, 1 x 6: R L T D F B, the
//   Direct3D cube-face order +X -X +Y -Y +Z -Z, no face turned.
#pragma once

#include <stdint.h>

#include "image/image_record.h"
#include "platform/failure.h"

enum CubeLayout {
    CubeLayoutNone,
    HorizontalCross,  // 4:3
    VerticalCross,    // 3:4
    HorizontalStrip,  // 6:1
    VerticalStrip,    // 1:6
};

// The layout a picture of this size has, by its aspect ratio (square faces,
// whole pixels); CubeLayoutNone when it has none of the four.
[[nodiscard]] CubeLayout CubeLayoutOfSize(int32_t width, int32_t height);
// 1 when a picture of this size is laid out as layout.
[[nodiscard]] int CubeLayoutFits(CubeLayout layout, int32_t width, int32_t height);
// The layout's grid in faces: 4 x 3, 3 x 4, 6 x 1, 1 x 6; 0 for
// CubeLayoutNone.
[[nodiscard]] int CubeLayoutGrid(CubeLayout layout, int32_t* columns, int32_t* rows);
// "hcross", "vcross", "hstrip", "vstrip" and back; CubeLayoutNone for any
// other name.
[[nodiscard]] const char* CubeLayoutName(CubeLayout layout);
[[nodiscard]] CubeLayout CubeLayoutNamed(const char* name);

// Where face (CubeFace) lies in layout: its cell's column and row, counted
// in faces, and 1 in turned when it is stored turned by 180 degrees. 0 for
// CubeLayoutNone.
[[nodiscard]] int CubeLayoutCellOf(CubeLayout layout, int face, int* column, int* row, int* turned);

// Cuts the picture into faces (CubeFace order), each a record of its own.
// 1 on success; 0 with every face released and the cause in failure: no
// pixels (FailureNoPixels), a size of no layout at all for CubeLayoutNone
// (FailureNoCubeLayout) or not of the layout asked for (FailureNotThatLayout,
// with the layout's name as what), both with the picture's size; or out of
// memory.
[[nodiscard]] int SplitCubeLayout(const ImageRecord& picture, CubeLayout layout, ImageRecord faces[6],
                                  Failure* failure);
// The same, taking the picture: it is released on return, cut or not, and
// given back as it is cut, a band of rows at a time from its last row up,
// while the faces' pages are first written; so the picture and its faces
// never hold more memory than the picture and one face (and no more than
// about 32 MiB beside a large picture), against twice.
[[nodiscard]] int CutCubeLayout(ImageRecord* picture, CubeLayout layout, ImageRecord faces[6], Failure* failure);
