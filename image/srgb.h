// The sRGB encoding, by which 8-bit pictures hold light: decoded when 8-bit
// pictures are mixed into linear light, applied (after the exposure) when
// linear light is written as 8 bits.
#pragma once

#include <stdint.h>

// The linear value of an encoded one (0..1): v / 12.92 up to 0.04045, else
// ((v + 0.055) / 1.055)^2.4.
float SrgbToLinear(float encoded);
// The same for an 8-bit value, from a table.
float SrgbByteToLinear(unsigned char value);
// The 8-bit value of a linear one: clipped to 0..1, then 12.92 L below
// 0.0031308, else 1.055 L^(1 / 2.4) - 0.055, rounded to the nearest level.
// 1.0 gives 255, 0.25 gives 137; each 8-bit value comes back as itself.
unsigned char LinearToSrgbByte(float linear);

// 2^ev, the factor an exposure of ev stops puts on linear values.
float ExposureFactor(double ev);
