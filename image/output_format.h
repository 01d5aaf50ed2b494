// Which file format an output path is written in, and the writing itself.
#pragma once

#include "image/exr_writer.h"
#include "image/float_image.h"
#include "platform/failure.h"
#include "platform/win32_api.h"

// The format an output is written in, by the end of its name (any case):
// ".png" PNG, ".hdr" or ".pic" Radiance RGBE, ".exr" OpenEXR, every other
// name BMP, as before the other formats existed.
enum OutputFormat {
    OutputBmp,
    OutputPng,
    OutputRadiance,
    OutputExr,
};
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
