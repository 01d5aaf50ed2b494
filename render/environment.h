// What a sphere map shows along each direction, whatever holds the pictures:
// the projections ask only this, so six cube faces, a cross or a panorama
// can stand behind any of them.
#pragma once

#include "image/image_record.h"

// Directions are in the cube's frame: Front looks along -z, Right along +x,
// Top along +y. They need not be unit length. Colours are 0..255 per channel,
// already laid over black (a transparent texel gives black).
typedef void (*ColourAtDirection)(const void* source, const float direction[3], float rgb[3]);

struct Environment {
    ColourAtDirection colourAt;
    const void* source;  // handed to colourAt unchanged
    // Six prepared cube faces in CubeFace order, when that is the source: the
    // classic projection then draws from them as the GL pass does (each face
    // projected through its texture matrix and blended in draw order) rather
    // than looking single directions up. Null for any other source.
    const ImageRecord* cubeFaces;
};
