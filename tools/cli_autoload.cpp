#include "tools/cli_autoload.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "image/face_naming_schemes.h"
#include "image/face_set_names.h"
#include "image/file_exists.h"
#include "platform/path_separator.h"
#include "render/face_set.h"
#include "tools/cli_text.h"

static const char* const namingRule =
    "Autoload takes one file of a set BASE_FR.EXT BASE_BK.EXT BASE_LT.EXT BASE_RT.EXT BASE_TP.EXT BASE_BT.EXT "
    "(the tags in any case) or of another tool's set (posx negx ..., px nx ..., right left ..., F R B L U D)";

// The faces in dialog order (Autoload's tags, faceSetTags), as CubeFace.
static const CubeFace dialogFaces[6] = {Front, Back, Left, Right, Top, Bottom};

// Autoload's six names, one allocation held to the end of the run.
static char* autoloadPaths = nullptr;

static void ReportAmbiguous(const char* file, char* found)
{
    char* second = strchr(found, '\n');  // the two names, one a line
    if (second) *second++ = 0;
    BeginMessage();
    PutEscaped(stderr, file);
    fputs(": the folder holds two sets for that name, ", stderr);
    PutEscaped(stderr, found);
    if (second) {
        fputs(" and ", stderr);
        PutEscaped(stderr, second);
    }
    fputs(": rename one set, or name the six faces\n", stderr);
}

// " looked for A, B, ...": the six names (without the folder) the set of
// name has, by its own tag's scheme, or by Autoload's own rule.
static void ListNamesLookedFor(const char* name)
{
    int scheme = 0, face = 0;
    size_t tagStart = 0, length = strlen(name);
    int tagged = FaceNamingTagOf(name, &scheme, &face, &tagStart);
    const char* dot = strrchr(name, '.');
    fputs("; looked for", stderr);
    for (int i = 0; i < 6; ++i) {
        fputs(i ? ", " : " ", stderr);
        if (tagged) {
            size_t tagEnd = tagStart + strlen(FaceNamingTag(scheme, face));
            PutEscapedPart(stderr, name, tagStart);
            fputs(FaceNamingTag(scheme, i), stderr);
            PutEscaped(stderr, name + tagEnd);
        } else {
            PutEscapedPart(stderr, name, length - 7);
            fputs(faceSetTags[i], stderr);
            PutEscaped(stderr, dot ? dot + 1 : "");
        }
    }
}

int AutoloadFaceSet(const char* file, const char* paths[6])
{
    const char* slash = LastPathSeparator(file);
    const char* name = slash ? slash + 1 : file;
    size_t folderLength = (size_t)(name - file);
    size_t fieldSize = FaceSetFieldSize(file, name);
    // Six fields, the missing name's and the folder's, all of one size.
    char* fields = static_cast<char*>(malloc(8 * fieldSize));
    if (!fields) {
        ReportPath("", file, "out of memory");
        return 0;
    }
    char* missing = fields + 6 * fieldSize;
    char* folder = fields + 7 * fieldSize;
    memcpy(folder, file, folderLength);
    folder[folderLength] = 0;
    int found = FindFaceSetPaths(folder, name, FileExists, fields, fieldSize, missing, fieldSize);
    // The tags in another case (sky_fr.tga) or another tool's naming (posx,
    // px, right, F ...): the set the name's own tag belongs to.
    int scheme = 0, face = 0;
    size_t tagStart = 0;
    if (found != FaceSetFound && FaceNamingTagOf(name, &scheme, &face, &tagStart))
        found = FindNamedFaceSet(folder, name, FileExists, fields, fieldSize, missing, fieldSize);
    if (found == FaceNamingAmbiguous) {
        ReportAmbiguous(file, missing);
    } else if (found == FaceSetFileMissing) {
        BeginMessage();
        PutEscaped(stderr, missing);
        fputs(": no such file, so the set is not whole", stderr);
        ListNamesLookedFor(name);
        fprintf(stderr, ". %s\n", namingRule);
    } else if (found != FaceSetFound) {
        BeginMessage();
        PutEscaped(stderr, file);
        fprintf(stderr, ": no face tag in the name. %s\n", namingRule);
    }
    if (found != FaceSetFound) {
        free(fields);
        return 0;
    }
    free(autoloadPaths);
    autoloadPaths = fields;
    for (int i = 0; i < 6; ++i) paths[dialogFaces[i]] = autoloadPaths + (size_t)i * fieldSize;
    return 1;
}
