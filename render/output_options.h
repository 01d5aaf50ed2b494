// The limits of the output options and the one way a typed number becomes a
// stored one, shared by the main dialog and lumivex-cli so both clamp alike.
#pragma once

#include <stdint.h>

enum OutputOptionLimits : int32_t {
    DefaultOutputSize = 512,
    MaxOutputSize = 4096,
    DefaultTessellation = 150,
    MinTessellation = 20,
    // The per-frame work grows with the square of the count; above this a
    // 4096 x 4096 frame takes more than about a second on a software GL
    // (measured with lumivex-cli, see the README).
    MaxTessellation = 1200,
};

// Decimal value of text the way the number fields read it: leading white
// space, an optional sign, then digits up to the first other character; no
// digits give 0. Values beyond the 32-bit range saturate instead of wrapping.
[[nodiscard]] int32_t ReadDecimal(const char* text);

// Output width or height as stored: 0 or less becomes DefaultOutputSize,
// more than MaxOutputSize becomes MaxOutputSize.
[[nodiscard]] int32_t ClampOutputSize(int32_t value);

// Tessellation as stored: at least MinTessellation, at most MaxTessellation.
[[nodiscard]] int32_t ClampTessellation(int32_t value);
