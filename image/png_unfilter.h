// PNG's five row filters (filter method 0) undone, one row at a time: pure
// functions on the caller's bytes, no allocation.
#pragma once

#include <stddef.h>

enum PngFilter : unsigned { PngFilterNone = 0, PngFilterSub, PngFilterUp, PngFilterAverage, PngFilterPaeth };

// Row `in` (bytes long, without its filter byte) unfiltered into `out`
// against `prior`, the row above already unfiltered (all zeros above the
// first row of an image or pass); pixelBytes is the bytes of one whole
// pixel, 1 for pixels narrower than a byte. `out` may overlap neither `in`
// nor `prior`. 0 for a filter type past Paeth, which no row may carry.
[[nodiscard]] int UnfilterPngRow(unsigned filter, const unsigned char* in, const unsigned char* prior,
                                 unsigned char* out, size_t bytes, unsigned pixelBytes);

// Two rows in a row, the lower one's prior the upper one's output, done
// together where that is faster (pixels of 3 or 4 bytes under the filters
// that run through a row serially); the same bytes as two calls of
// UnfilterPngRow. 0 when either filter type is past Paeth.
[[nodiscard]] int UnfilterPngRowPair(unsigned upperFilter, unsigned lowerFilter, const unsigned char* upperIn,
                                     const unsigned char* lowerIn, const unsigned char* prior,
                                     unsigned char* upperOut, unsigned char* lowerOut, size_t bytes,
                                     unsigned pixelBytes);
