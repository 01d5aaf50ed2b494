#pragma once

#include "image/format_table.h"
#include "image/image_record.h"
#include "platform/failure.h"

// Loads the file at path into record by the format table's row for its
// extension (ImageFormatOfPath): "sky.v2.tga" is a TGA file, "face.tga.bak"
// of no format; or, once ChooseFormatsByContent is on, by its content
// (InputFormatOf). On failure 0, with the cause in failure (damaged when the
// loader named none).
[[nodiscard]] int LoadImageFile(const char* path, ImageRecord* record, Failure* failure);

// Why a path of no format cannot load: a file that is not there, or a folder
// or a device, is what it is before its name's extension matters ("no such
// file", "not a regular file"); anything else is of no format this program
// reads.
[[nodiscard]] FailureCode NoDecoderCause(const char* path);

// Told when a file's content is of another format than its name says (a PNG
// named sky.bmp): the path, the row its name gives and the row it is read by.
typedef void (*FormatMismatchNotice)(const char* path, const ImageFormat& byName, const ImageFormat& byContent);

// Off by default (the desktop program's dispatch by extension). On, every
// load of this module and of float_load.h takes its decoder from the file's
// first bytes (SniffImageFormat), and from the extension only when those are
// of no format (a TGA whose header says little); notice, when not null,
// hears of every file whose content contradicts its name.
void ChooseFormatsByContent(int on, FormatMismatchNotice notice);

// Standard input's format by name ("png", as ImageFormatNamed takes it),
// used in place of its content; null returns to its content. 0, nothing
// changed, when no row is named so.
[[nodiscard]] int SetStandardInputFormat(const char* name);

// The row a load of path takes, by the rules above; null with the cause in
// failure (no such file, not a regular file, unsupported format ...). A
// mismatch is told to the notice only when tellMismatch is 1.
[[nodiscard]] const ImageFormat* InputFormatOf(const char* path, int tellMismatch, Failure* failure);
