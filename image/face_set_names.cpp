#include "image/face_set_names.h"

#include <stdio.h>
#include <string.h>

const char* const faceSetTags[6] = {"_FR.", "_BK.", "_LT.", "_RT.", "_TP.", "_BT."};

size_t FaceSetFieldSize(const char* folder, const char* name)
{
    // The base is shorter than the name, the extension too: name twice is room
    // for both, with the tag and the terminating zero.
    return (folder ? strlen(folder) : 0) + 2 * (name ? strlen(name) : 0) + 8;
}

int FindFaceSetPaths(const char* folder, const char* name, int (*fileExists)(const char* path), char* paths,
                     size_t fieldSize, char* missing, size_t missingSize)
{
    if (missing && missingSize) missing[0] = 0;
    if (!folder) folder = "";
    size_t length = name ? strlen(name) : 0;
    if (length < 8) return FaceSetNoFiles;
    const char* dot = strrchr(name, '.');
    const char* extension = dot ? dot + 1 : "";
    int baseLength = (int)(length - 7);
    for (int face = 0; face < 6; ++face) {
        const char* format = "%s%.*s%s%s";
        int needed = snprintf(nullptr, 0, format, folder, baseLength, name, faceSetTags[face], extension);
        char* path = paths + (size_t)face * fieldSize;
        if (needed < 0 || (size_t)needed >= fieldSize) {
            if (missing && missingSize)
                snprintf(missing, missingSize, format, folder, baseLength, name, faceSetTags[face], extension);
            return FaceSetFileMissing;
        }
        snprintf(path, fieldSize, format, folder, baseLength, name, faceSetTags[face], extension);
        if (!fileExists || !fileExists(path)) {
            if (missing && missingSize) snprintf(missing, missingSize, "%s", path);
            return FaceSetFileMissing;
        }
    }
    return FaceSetFound;
}

int FindFaceSet(const char* folder, const char* name, int (*fileExists)(const char* path), char (*paths)[256],
                char* missing, size_t missingSize)
{
    char composed[6][256];
    int found = FindFaceSetPaths(folder, name, fileExists, &composed[0][0], sizeof composed[0], missing, missingSize);
    if (found == FaceSetFound) memcpy(paths, composed, sizeof composed);
    return found;
}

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
