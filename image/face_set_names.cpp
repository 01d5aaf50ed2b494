/*
 * Composes the six paths of a face set from one of its file names, and tells which face a name
 * carries. Both count back seven characters from the end, so shorter names are refused before any
 * indexing.
 */
#include "image/face_set_names.h"

#include <stdio.h>
#include <string.h>

const char* const faceSetTags[6] = {"_FR.", "_BK.", "_LT.", "_RT.", "_TP.", "_BT."};

int FindFaceSet(const char* folder, const char* name, int (*fileExists)(const char* path), char (*paths)[256],
                char* missing, size_t missingSize)
{
    if (missing && missingSize) missing[0] = 0;
    if (!folder) folder = "";
    size_t length = name ? strlen(name) : 0;
    if (length < 8) return FaceSetNoFiles;
    const char* dot = strrchr(name, '.');
    const char* extension = dot ? dot + 1 : "";
    // "sky_FR.png" has 10 characters, so the base is the first 3, and the back face becomes
    // "sky_BK.png".
    int baseLength = (int)(length - 7);
    char composed[6][256];
    for (int face = 0; face < 6; ++face) {
        char path[1024];
        int written =
            snprintf(path, sizeof path, "%s%.*s%s%s", folder, baseLength, name, faceSetTags[face], extension);
        // The limit is the 256-byte field; the larger path buffer lets a longer name still be
        // reported.
        int fits = written >= 0 && (size_t)written < sizeof composed[face];
        if (!fits || !fileExists || !fileExists(path)) {
            if (missing && missingSize) snprintf(missing, missingSize, "%s", path);
            return FaceSetFileMissing;
        }
        memcpy(composed[face], path, (size_t)written + 1);
    }
    memcpy(paths, composed, sizeof composed);
    return FaceSetFound;
}

// Only text is raised to upper case, so tag must be given in capitals.
static int SameTagIgnoringCase(const char* text, const char* tag)
{
    for (; *tag; ++text, ++tag) {
        char a = *text, b = *tag;
        if (a >= 'a' && a <= 'z') a = (char)(a - 'a' + 'A');
        if (a != b) return 0;
    }
    return 1;
}

int TaggedFace(const char* name)
{
    size_t length = name ? strlen(name) : 0;
    if (length < 8) return -1;
    for (int face = 0; face < 6; ++face) {
        if (SameTagIgnoringCase(name + length - 7, faceSetTags[face])) return face;
    }
    return -1;
}
