// Sphere maps as 24-bit RGB PNG files, written through the atomic file
// writer. The rows are coded in strips: each strip is filtered and deflated
// on its own, on any thread, and the strips, appended in order, join into
// the one zlib stream of the image data, so a picture is coded in parallel
// and written while its later rows are still being made.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/atomic_file.h"
#include "platform/failure.h"
#include "platform/win32_api.h"

// Writes height rows of width B, G, R triples, rowBytes apart, bottom row
// first (the layout of a 24-bit DIB), as a PNG file at path. 1 on success;
// 0 with the old file at path untouched and the cause in failure
// (FailureWrite: the system's errno, ENOMEM when encoding ran out of memory,
// EINVAL for arguments that describe no picture; FailureCodecUnavailable in
// a build without the encoder).
[[nodiscard]] int WritePngFile(const char* path, const unsigned char* bottomUpBgr, int32_t width, int32_t height,
                               uint32_t rowBytes, Failure* failure);

// The same for a 24-bit bottom-up bitmap, the capture's result.
[[nodiscard]] int WritePngBitmap(const char* path, HBITMAP bitmap, Failure* failure);

// 1 where this build codes PNG strips (the functions below); 0 where PNG is
// written only whole, through WritePngFile.
[[nodiscard]] int PngStripsSupported(void);

// One strip's coder and its coded bytes, reused from strip to strip; one
// for each thread that codes strips.
struct PngStrip;
// A coder for strips of up to maxRows rows of width pixels; 0 when there is
// no memory for it.
[[nodiscard]] int NewPngStrip(int32_t width, int32_t maxRows, PngStrip** strip);
void FreePngStrip(PngStrip* strip);
// Codes rows rows of B, G, R triples, the picture's top row first, rowStep
// bytes from one row to the next (negative for bottom-up rows). first: the
// picture's first strip; last: its last. 0 when no memory was left.
[[nodiscard]] int CodePngStrip(PngStrip* strip, const unsigned char* bgrRows, ptrdiff_t rowStep, int32_t rows,
                               int first, int last);

// The file's state between strips: the image data's running checksum.
struct PngStream {
    uint32_t adler;
};
// The signature and header of a width x height file, then each coded strip
// in the picture's order, then the end: the checksum and the closing chunk.
[[nodiscard]] int BeginPngStream(AtomicFile* file, int32_t width, int32_t height, PngStream* stream,
                                 Failure* failure);
[[nodiscard]] int AppendPngStrip(AtomicFile* file, PngStream* stream, const PngStrip* strip, Failure* failure);
[[nodiscard]] int EndPngStream(AtomicFile* file, const PngStream* stream, Failure* failure);

