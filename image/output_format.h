// Which file format an output path is written in, and the writing itself.
#pragma once

#include "image/exr_writer.h"
#include "image/float_image.h"
#include "platform/failure.h"
#include "platform/win32_api.h"

enum OutputFormat {
    OutputBmp,
    OutputPng,
    OutputRadiance,
    OutputExr,
    OutputDds,  // a cube map, lumivex-cli generate --to cubemap
    OutputPam,  // lumivex-cli decode
};

// The formats written, one row each, in the order help texts list them.
struct OutputFormatRow {
    OutputFormat format;
    const char* name;           // "png": what --format and "png:NAME" call it
    const char* extensions[2];  // lower case, without the dot; the second null when there is one
};
[[nodiscard]] int OutputFormatRowCount(void);
[[nodiscard]] const OutputFormatRow& OutputFormatRowAt(int index);
// The row of the path's extension (as ImageFormatOfPath reads it, any
// case), null for a name without one or with another.
[[nodiscard]] const OutputFormatRow* OutputFormatRowOfPath(const char* path);
// The row of a format's name or one of its extensions, any case; null for none.
[[nodiscard]] const OutputFormatRow* OutputFormatRowNamed(const char* name);

// Writes path in format whatever its name says, until another call (a null
// path: none): how a program writes a format its user chose by name, or the
// standard output, which has no extension.
void ForceOutputFormat(const char* path, OutputFormat format);

// The format a picture is written in: the forced one for that path, else
// by the end of its name (any case): ".png" PNG, ".hdr" or ".pic" Radiance
// RGBE, ".exr" OpenEXR, every other name BMP, as before the other formats
// existed (the desktop program's Save To keeps that rule).
[[nodiscard]] OutputFormat OutputFormatOfPath(const char* path);
// 1 for the formats that keep linear light (Radiance, OpenEXR).
[[nodiscard]] int IsHdrOutputPath(const char* path);
[[nodiscard]] int IsPngPath(const char* path);

// Writes a 24-bit bottom-up bitmap (the capture's result) at path in the
// format its name asks for. 1 on success; 0 with the old file untouched and
// the writer's cause in failure.
[[nodiscard]] int WriteOutputFile(const char* path, HBITMAP bitmap, Failure* failure);

// Writes a float picture at path as Radiance or OpenEXR (halves, or 32-bit
// floats when precision says so), as its name asks; 0 with the cause.
[[nodiscard]] int WriteHdrOutputFile(const char* path, const FloatImage& image, ExrPrecision precision,
                                     Failure* failure);
