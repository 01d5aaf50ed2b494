// The face-naming schemes other tools use, beside Lumivex's own BASE_FR.EXT:
// posx/negx, px/nx, right/left/top/bottom/front/back and F/R/B/L/U/D, in any
// case, after "_", "-" or "." or as the whole name before the extension
// (posx.png, right.jpg). +x is Right, +y Top, +z Front, as in a DDS cube map;
// U is Top (up), D Bottom (down).
#pragma once

#include <stddef.h>

enum FaceNamingScheme {
    NamingLumivex,  // FR BK LT RT TP BT
    NamingPosX,     // posx negx posy negy posz negz
    NamingPx,       // px nx py ny pz nz
    NamingWords,    // right left top bottom front back
    NamingLetters,  // F R B L U D
    FaceNamingSchemeCount,
};

// The scheme's tag for face (dialog order: Front, Back, Left, Right, Top,
// Bottom), as the scheme writes it (FR, posx, px, right, F).
[[nodiscard]] const char* FaceNamingTag(int scheme, int face);

// The tag at the end of name's stem (name without its folder, before its
// last dot): 1 with its scheme, face (dialog order) and where it starts;
// 0 when the name carries none.
[[nodiscard]] int FaceNamingTagOf(const char* name, int* scheme, int* face, size_t* tagStart);

enum { FaceNamingAmbiguous = -2 };  // beside FaceSetResult's values

// The six paths (dialog order, fields of fieldSize bytes) of the set that
// name belongs to: folder, name's text before its tag, the scheme's tag for
// each face, name's text after it. Each tag is tried in name's own case
// first (posx, POSX, Posx), then the others; when name's case is missing and
// two others are present the set is ambiguous. FaceSetFound; FaceSetNoFiles
// for a name without a tag; FaceSetFileMissing with the first absent path in
// report; FaceNamingAmbiguous with the names found, one a line, in report.
[[nodiscard]] int FindNamedFaceSet(const char* folder, const char* name, int (*fileExists)(const char* path),
                                   char* paths, size_t fieldSize, char* report, size_t reportSize);
