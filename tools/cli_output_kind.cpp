/*
 * Turns the words of --to and --face-names into constants by exact match, and derives six face
 * paths from one output name, pairing each face with its tag through dialogFaceOf.
 */
#include "tools/cli_output_kind.h"

#include <stdio.h>
#include <string.h>

#include "image/face_naming_schemes.h"
#include "image/image_record.h"
#include "platform/path_separator.h"

// An unknown name still resets choice, to the sphere map without a layout.
int OutputKindNamed(const char* name, OutputChoice* choice)
{
    *choice = OutputChoice{OutputSphereMap, CubeLayoutNone};
    if (strcmp(name, "equirect") == 0)
        choice->kind = OutputEquirect;
    else if (strcmp(name, "faces") == 0)
        choice->kind = OutputFaces;
    else if (strcmp(name, "cubemap") == 0)
        choice->kind = OutputCubeMap;
    else if (CubeLayoutNamed(name) != CubeLayoutNone)
        *choice = OutputChoice{OutputLayout, CubeLayoutNamed(name)};
    else
        return 0;
    return 1;
}

// Both arrays are read with one index, so their entries must stay in step.
static const char* const schemeNames[4] = {"lumivex", "posx", "px", "words"};
static const int schemes[4] = {NamingLumivex, NamingPosX, NamingPx, NamingWords};
// The tags' order, dialog order (Front, Back, Left, Right, Top, Bottom), in
// CubeFace order.
static const int dialogFaceOf[6] = {1, 0, 2, 3, 5, 4};

int FaceNameSchemeNamed(const char* name)
{
    for (int i = 0; i < 4; ++i)
        if (strcmp(name, schemeNames[i]) == 0) return schemes[i];
    return -1;
}

int ComposeFaceFileNames(const char* output, int scheme, char* fields, size_t fieldSize)
{
    const char* slash = LastPathSeparator(output);
    const char* name = slash ? slash + 1 : output;
    // Searching after the last separator keeps "out.d/sky" without an extension; ".png" and "sky."
    // are refused too. "out/sky.png" keeps its first 7 characters as BASE, directory included.
    const char* dot = strrchr(name, '.');
    if (!dot || dot == name || dot[1] == 0) return 0;
    int baseLength = (int)(dot - output);
    for (int face = 0; face < 6; ++face) {
        int length = snprintf(fields + (size_t)face * fieldSize, fieldSize, "%.*s_%s%s", baseLength, output,
                              FaceNamingTag(scheme, dialogFaceOf[face]), dot);
        if (length < 0 || (size_t)length >= fieldSize) return 0;
    }
    return 1;
}
