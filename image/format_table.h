// The picture formats this build reads, one row each, in the order every
// list of them shows them: LoadImageFile's choice of decoder, the Open
// picker's filters, lumivex-cli's help, and the lists the manual pages, the
// package description and README give (a test holds those to the table).
// A build without a decoding library has no row for what it cannot read.
#pragma once

#include <stddef.h>

#include "image/float_image.h"
#include "image/image_record.h"
#include "platform/failure.h"

struct ImageFormat {
    const char* extensions[2];  // lower case, without the dot; the second null when there is one
    const char* pickerLabel;    // "Targa files": the picker adds the patterns
    const char* name;           // "Targa"
    const char* readBy;         // "our loader", or the library that decodes it
    const char* whatIsRead;     // the variants read, in README's words
    // Loads the file at path into record; 0 with the cause in failure.
    int (*load)(const char* path, ImageRecord* record, Failure* failure);
    // Loads it in linear light where the format has more than 8 bits to
    // give (null for the others, whose 8-bit loads are decoded from sRGB).
    int (*loadFloat)(const char* path, FloatImage* image, Failure* failure);
    // 1 for the formats that hold linear light (Radiance, OpenEXR): a face
    // of one of them draws the map in linear light.
    int holdsLinearLight;
    // load with the rows laid out as placement asks, for the loaders that can
    // lay them out while they decode (null for the others).
    int (*loadPlaced)(const char* path, RowPlacement placement, ImageRecord* record, Failure* failure);
};

[[nodiscard]] int ImageFormatCount(void);
// The row at index, 0 to ImageFormatCount() - 1.
[[nodiscard]] const ImageFormat& ImageFormatAt(int index);

// The row of the path's extension: everything after the last "." of the
// path's last piece (split at "\" and "/", trailing separators ignored),
// compared without ASCII case, so "sky.v2.tga" is a TGA file and
// "face.tga.bak" none. Null when no row has it.
[[nodiscard]] const ImageFormat* ImageFormatOfPath(const char* path);
// The row one of whose extensions is name, without ASCII case ("png",
// "JPEG"), or null: how a format is named on a command line.
[[nodiscard]] const ImageFormat* ImageFormatNamed(const char* name);

// The extension of the path's last piece (split at "\" and "/", trailing
// separators ignored): what follows its last ".", or "" when it has none or
// it does not fit capacity bytes. Read in place, so any length is served.
void ExtensionOf(const char* path, char* extension, size_t capacity);

// 1 when a and b are the same text but for the case of ASCII letters; ASCII
// only, so a match never depends on the process's locale.
[[nodiscard]] int SameTextIgnoringCase(const char* a, const char* b);

// Every extension of every row, in table order, as help texts list them:
// "bmp, tga, pcx, ...". 1 when the list fit in size bytes (always zero-ended).
[[nodiscard]] int ListImageExtensions(char* text, size_t size);

// The Open picker's filter pairs (label, patterns), each zero-ended, then one
// more zero: all readable formats first, then each row, then all files.
// The length written including the last zero; 0 when size is too small.
[[nodiscard]] size_t BuildOpenFilter(char* filter, size_t size);
