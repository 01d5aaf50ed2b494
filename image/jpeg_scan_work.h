// The work a JPEG's scans ask of the decoder, read from its markers before
// anything is decoded or allocated.
#pragma once

#include <stdint.h>

// Each scan visits every block of the components it holds, whether or not
// it holds any data for them, so a few hundred kilobytes of progressive
// scans of end-of-band runs can ask for billions of block visits. This many
// take about a second and a half; every ordinary progression of a picture
// at the size limit needs well under half of it (16384 x 16384 in full
// colour, libjpeg's script: 59 million).
enum : uint64_t { kMostJpegBlockVisits = 1ull << 27 };

// The blocks all the file's scans visit together (each scan's components
// counted in whole MCUs), as far as its markers can be read; a file whose
// markers break off counts the scans before the break, and the decoder
// judges the rest.
[[nodiscard]] uint64_t JpegBlockVisits(const unsigned char* data, uint32_t size);

// The bytes of coefficients the decoder holds for the whole picture at once,
// which it does for a progressive file or one of several scans (6 bytes a
// pixel in full colour: 1.5 GiB at the size limit); 0 for a single
// sequential scan, decoded a row of blocks at a time.
[[nodiscard]] uint64_t JpegCoefficientBytes(const unsigned char* data, uint32_t size);
