/*
 * Indexes the embedded image files so that they can be looked up by resource id and width. The
 * first call to any public function walks the generated table once and fills a static array; later
 * calls only read that array. The returned pointers point into it and stay valid for the whole
 * run.
 */
#include "resources/resource_images.h"

#include "resources/resource_table.h"

#include <stdint.h>

enum { MAX_RESOURCE_IMAGES = 32 };

static ResourceImage images[MAX_RESOURCE_IMAGES];
// -1 means not collected yet, which keeps an empty table (0) from being walked again on each call.
static int imageCount = -1;

static long ReadLe32(const unsigned char* p)
{
    unsigned long v = (unsigned long)p[0] | ((unsigned long)p[1] << 8) |
                      ((unsigned long)p[2] << 16) | ((unsigned long)p[3] << 24);
    // The cast through int32_t restores the sign where long has 64 bits: four FF bytes give -1,
    // which BmpWidth then rejects.
    return (long)(int32_t)v;
}

// Width from the BITMAPINFOHEADER; 0 for anything that is not a BMP file.
static int BmpWidth(const unsigned char* bytes, size_t size)
{
    // 26 bytes reach past the width at offset 18 and the height at 22.
    if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
    long width = ReadLe32(bytes + 18);
    return (width > 0 && width <= 65535) ? (int)width : 0;
}

static void CollectImages(void)
{
    if (imageCount >= 0) return;
    imageCount = 0;
    for (const EmbeddedResource* r = embeddedResources; r->id != 0; ++r) {
        // Entries beyond the array's 32 places are left out.
        if (imageCount == MAX_RESOURCE_IMAGES) break;
        ResourceImage* image = &images[imageCount++];
        image->id = r->id;
        image->bytes = r->bytes;
        image->size = *r->size;
        image->width = BmpWidth(r->bytes, image->size);
    }
}

// With sizes 16, 32 and 48 under one id, width 0 gives 48, width 32 gives that image, and width 24
// gives null, as there is no nearest match. Of equal widths the first in the table wins.
const ResourceImage* FindResourceImage(int id, int width)
{
    CollectImages();
    const ResourceImage* best = 0;
    for (int i = 0; i < imageCount; ++i) {
        const ResourceImage* image = &images[i];
        if (image->id != id) continue;
        if (width != 0 && image->width == width) return image;
        if (width == 0 && (!best || image->width > best->width)) best = image;
    }
    return best;
}

const ResourceImage* ResourceImageAt(int index)
{
    CollectImages();
    return (index >= 0 && index < imageCount) ? &images[index] : 0;
}

int ResourceImageCount(void)
{
    CollectImages();
    return imageCount;
}
