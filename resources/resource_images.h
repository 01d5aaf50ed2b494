// Bitmap and icon resources embedded in the program: the bytes of each
// image file under resources/, found by resource id and width.
#pragma once

#include <stddef.h>

struct ResourceImage {
    int id;                     // resource id (104 the About logo, 103 the icon)
    int width;                  // pixel width, one entry per size of an icon
    const unsigned char* bytes; // the whole BMP file
    size_t size;
};

// The image of that id and width; width 0 takes the largest. Null when none.
const ResourceImage* FindResourceImage(int id, int width);
// Every embedded image, for callers that want all sizes of an icon.
const ResourceImage* ResourceImageAt(int index);
int ResourceImageCount(void);
