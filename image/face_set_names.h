// The Autoload naming convention of a face set: one base name, a face tag
// ("_FR." ...) and the extension. Shared by the dialog's Autoload and
// lumivex-cli --autoload so both find the same six files.
#pragma once

#include <stddef.h>

// Face tags in dialog order: Front, Back, Left, Right, Top, Bottom.
extern const char* const faceSetTags[6];

enum FaceSetResult {
    FaceSetFound = 1,         // all six paths composed and present
    FaceSetNoFiles = 0,       // the name is too short to carry a tag and an extension
    FaceSetFileMissing = -1,  // missing names the first path that is absent
};

// From name (one file of the set, without its folder) composes folder + base
// + tag + extension for the six faces in dialog order and tests them in that
// order with fileExists. The base is name without its last 7 characters (a
// 4-character tag and a 3-character extension, not examined); the extension
// is the text after name's last dot. A path that does not fit a 256-byte
// field counts as missing, since it could be neither stored nor opened as
// named. paths is written only when the result is FaceSetFound.
[[nodiscard]] int FindFaceSet(const char* folder, const char* name, int (*fileExists)(const char* path),
                              char (*paths)[256], char* missing, size_t missingSize);

// The face (dialog order) whose tag a file name carries where the set's names
// carry it, before a three-character extension, with the tag's letters in
// either case; -1 when it carries none. name is without its folder.
int TaggedFace(const char* name);
