/*
 * Recognises which face of a cube a file name stands for and finds the other five files of its
 * set. The name's last tag fixes the scheme, the text around it and its letter case; each face's
 * path is then composed from these and tested through the caller's fileExists. The tag table is
 * the only shared data, and its column order is the face order of every result.
 */
#include "image/face_naming_schemes.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "image/face_set_names.h"

// Dialog order: Front, Back, Left, Right, Top, Bottom.
static const char* const kTags[FaceNamingSchemeCount][6] = {
    {"FR", "BK", "LT", "RT", "TP", "BT"},
    {"posz", "negz", "negx", "posx", "posy", "negy"},
    {"pz", "nz", "nx", "px", "py", "ny"},
    {"front", "back", "left", "right", "top", "bottom"},
    {"F", "B", "L", "R", "U", "D"},
};

const char* FaceNamingTag(int scheme, int face)
{
    return scheme >= 0 && scheme < FaceNamingSchemeCount && face >= 0 && face < 6 ? kTags[scheme][face] : "";
}

static size_t StemLength(const char* name)
{
    // A name without a dot is all stem.
    const char* dot = strrchr(name, '.');
    return dot ? (size_t)(dot - name) : strlen(name);
}

int FaceNamingTagOf(const char* name, int* scheme, int* face, size_t* tagStart)
{
    size_t stem = StemLength(name);
    for (int s = 0; s < FaceNamingSchemeCount; ++s)
        for (int f = 0; f < 6; ++f) {
            size_t length = strlen(kTags[s][f]);
            if (length > stem) continue;
            size_t start = stem - length;
            // A tag must fill the stem or follow a separator: "default.png" ends in LT, but the
            // "u" before it rules that out. In "sky_posx.png" the stem is 8 long, so posx starts
            // at 4, after "_". No tag contains a separator, so at most one can match and the order
            // of the schemes does not matter.
            if (start > 0 && !strchr("_-.", name[start - 1])) continue;
            if (strncasecmp(name + start, kTags[s][f], length) != 0) continue;
            *scheme = s, *face = f, *tagStart = start;
            return 1;
        }
    return 0;
}

// The tag written in one of the cases: 0 lower, 1 upper, 2 capitalised.
static void CaseTag(const char* tag, int letterCase, char* out)
{
    size_t i = 0;
    for (; tag[i]; ++i) {
        int upper = letterCase == 1 || (letterCase == 2 && i == 0);
        out[i] = (char)(upper ? toupper((unsigned char)tag[i]) : tolower((unsigned char)tag[i]));
    }
    out[i] = 0;
}

// Gives the numbers CaseTag takes. Any mixture, posX as well as Posx, counts as capitalised.
static int CaseOf(const char* text, size_t length)
{
    int lower = 0, upper = 0;
    for (size_t i = 0; i < length; ++i) lower += islower((unsigned char)text[i]) != 0, upper += isupper((unsigned char)text[i]) != 0;
    if (upper == 0) return 0;
    if (lower == 0) return 1;
    return 2;
}

// Composes folder, the text before the tag, tag and the text after into
// path; 0 when it does not fit.
static int Compose(char* path, size_t size, const char* folder, const char* name, size_t start, const char* tag,
                   const char* after)
{
    // snprintf returns the length it wanted without the terminator, so a result equal to size was
    // already cut short.
    int needed = snprintf(path, size, "%s%.*s%s%s", folder, (int)start, name, tag, after);
    return needed >= 0 && (size_t)needed < size;
}

int FindNamedFaceSet(const char* folder, const char* name, int (*fileExists)(const char* path), char* paths,
                     size_t fieldSize, char* report, size_t reportSize)
{
    if (report && reportSize) report[0] = 0;
    int scheme = 0, given = 0;
    size_t start = 0;
    if (!folder) folder = "";
    if (!FaceNamingTagOf(name, &scheme, &given, &start)) return FaceSetNoFiles;
    const char* after = name + start + strlen(kTags[scheme][given]);
    int nameCase = CaseOf(name + start, strlen(kTags[scheme][given]));
    for (int face = 0; face < 6; ++face) {
        // Each trial overwrites this field, so after a failure paths can hold names that were not
        // found.
        char* path = paths + (size_t)face * fieldSize;
        char tags[3][8];
        // The name's own case comes first, then the other two: 0 gives 0, 1, 2; 1 gives 1, 0, 2; 2
        // gives 2, 0, 1.
        const int order[3] = {nameCase, nameCase == 0 ? 1 : 0, nameCase == 2 ? 1 : 2};
        for (int k = 0; k < 3; ++k) CaseTag(kTags[scheme][face], order[k], tags[k]);
        int chosen = -1, present = 0;
        // Once the name's own case is found the others are not tried, so only two foreign cases
        // can make a face ambiguous.
        for (int k = 0; k < 3 && !(k > 0 && chosen == 0); ++k) {
            // One-letter tags look the same in upper case and capitalised; without this skip a
            // single F file would be counted twice.
            if ((k > 0 && strcmp(tags[k], tags[0]) == 0) || (k > 1 && strcmp(tags[k], tags[1]) == 0)) continue;
            // The three spellings are equally long, so when one does not fit none will, and the
            // face ends as missing.
            if (!Compose(path, fieldSize, folder, name, start, tags[k], after)) break;
            if (!fileExists || !fileExists(path)) continue;
            if (chosen < 0) chosen = k;
            if (++present == 2 && report && reportSize) {
                int written = snprintf(report, reportSize, "%s%.*s%s%s\n", folder, (int)start, name, tags[chosen], after);
                if (written >= 0 && (size_t)written < reportSize)
                    snprintf(report + written, reportSize - (size_t)written, "%s", path);
            }
        }
        if (present == 0) {
            if (report && reportSize)
                snprintf(report, reportSize, "%s%.*s%s%s", folder, (int)start, name, tags[0], after);
            return FaceSetFileMissing;
        }
        if (present > 1) return FaceNamingAmbiguous;
        (void)Compose(path, fieldSize, folder, name, start, tags[chosen], after);  // it fitted when tried
    }
    return FaceSetFound;
}
