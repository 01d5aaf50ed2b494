// The largest image any load may produce. Checked on the header's numbers
// before any image-sized allocation, so a few bytes that declare a huge
// picture cost nothing. The limit is on pixels, not on the side, since a
// strip of six faces is six times as wide as it is high.
#pragma once

#include <stdint.h>

#include "platform/failure.h"

enum ImageLimit : int64_t {
    MaxImageSide = 65535,
    MaxImagePixels = 16384LL * 16384LL,  // 1 GiB of RGBA
};

// 1 when width x height is a loadable image; 0 otherwise, with the cause in
// failure (too large, or damaged for a side below 1).
[[nodiscard]] int ImageSizeAllowed(int64_t width, int64_t height, Failure* failure);

// Lowers the pixel limit for the rest of the process (never raises it): the
// fuzz targets run every header through the same check with a limit their
// memory allows, instead of skipping the large ones.
void LowerImagePixelLimit(int64_t pixels);

// A size probe: what a load would hold, learned without decoding. While a
// probe is open on this thread, ImageSizeAllowed records the first size it
// allows and fails, so that every loader stops at its own header check, the
// one place each of them learns the size before anything image-sized is
// allocated; the loader's header reading is the probe's, and cannot drift
// from it. Whatever else a decode will hold beside its pixels (the file's
// bytes, a progressive JPEG's coefficients) is counted through
// CountDecodeBytes on the way there.
struct ImageSizeProbe {
    int64_t width, height;  // the size the loader asked for
    int sized;              // 1 once the loader reached its size check
    uint64_t decodeBytes;   // held beside the pixels while decoding
    // When not 0, loaders that find their size in a file's first bytes read
    // only that many of them (set after BeginImageSizeProbe); readShort is 1
    // once such a read left part of a file unread.
    uint32_t headBytes;
    int readShort;
};
// Opens a probe on this thread (probes do not nest); EndImageSizeProbe closes it.
void BeginImageSizeProbe(ImageSizeProbe* probe);
void EndImageSizeProbe(void);
[[nodiscard]] int ImageSizeProbeOpen(void);
// Adds bytes a decode holds beside its pixels to an open probe; nothing otherwise.
void CountDecodeBytes(uint64_t bytes);
// The open probe's headBytes (0 with none open), and the note that a read
// stopped there.
[[nodiscard]] uint32_t ImageSizeProbeHeadBytes(void);
void NoteShortProbeRead(void);
