// lumivex-cli generate's --to: what the environment becomes, and the names
// of the six files of --to faces.
#pragma once

#include <stddef.h>

#include "image/cube_layout.h"

enum OutputKind {
    OutputSphereMap,  // classic, mirror-ball, angular: the projection says which
    OutputEquirect,
    OutputFaces,
    OutputLayout,  // hcross, vcross, hstrip, vstrip
    OutputCubeMap,
};

struct OutputChoice {
    OutputKind kind;
    CubeLayout layout;  // for OutputLayout
};

// The kind named by --to, other than the three sphere maps (which are
// projections); 0 for a name of none.
[[nodiscard]] int OutputKindNamed(const char* name, OutputChoice* choice);

// The face-name schemes of --to faces, by --face-names: "lumivex" (BASE_FR,
// _BK, _LT, _RT, _TP, _BT), "posx" (BASE_posx, _negx ...), "px" (BASE_px,
// _nx ...), "words" (BASE_right, _left, _top, _bottom, _front, _back).
// The scheme (image/face_naming_schemes.h), -1 for a name of none.
[[nodiscard]] int FaceNameSchemeNamed(const char* name);

// The six paths (CubeFace order) of the set named after output, BASE.EXT:
// BASE, "_", the scheme's tag, ".EXT", each in a field of fieldSize bytes.
// 0 when output has no extension or a name does not fit.
[[nodiscard]] int ComposeFaceFileNames(const char* output, int scheme, char* fields, size_t fieldSize);
