// The program's resource section: the templates and the image files that the
// build embeds (resource_table.cpp, generated), each image's width read from
// its own header.
#include "resources/program_resources.h"

#include <stdint.h>

#include "platform/byte_order.h"
#include "resources/dialog_templates.h"
#include "resources/resource_table.h"

enum { MAX_RESOURCE_IMAGES = 32 };

static ResourceImage images[MAX_RESOURCE_IMAGES];
static ResourceSection section;

// Width from the BITMAPINFOHEADER; 0 for anything that is not a BMP file.
static int BmpWidth(const unsigned char* bytes, size_t size)
{
    if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
    long width = (int32_t)LittleEndian32(bytes + 18);
    return (width > 0 && width <= 65535) ? (int)width : 0;
}

void RegisterProgramResources(void)
{
    int count = 0;
    for (const EmbeddedResource* r = embeddedResources; r->id != 0 && count < MAX_RESOURCE_IMAGES; ++r) {
        ResourceImage* image = &images[count++];
        image->id = r->id;
        image->bytes = r->bytes;
        image->size = *r->size;
        image->width = BmpWidth(r->bytes, image->size);
    }
    section.dialogs = ProgramDialogs(&section.dialogCount);
    section.images = images;
    section.imageCount = count;
    RegisterResources(&section);
}
