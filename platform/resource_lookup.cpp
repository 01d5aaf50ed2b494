// The lookups over the registered resource section; the same on every
// back-end that is handed its resources at start-up.
#include "platform/resources.h"

static const ResourceSection* registered = nullptr;

void RegisterResources(const ResourceSection* section)
{
    registered = section;
}

const DialogTemplate* FindDialogTemplate(int id)
{
    if (!registered) return nullptr;
    for (int i = 0; i < registered->dialogCount; ++i)
        if (registered->dialogs[i].id == id) return &registered->dialogs[i];
    return nullptr;
}

const ResourceImage* FindResourceImage(int id, int width)
{
    const ResourceImage* best = nullptr;
    // ResourceImageCount is 0 while no section is registered, so the loop body never reads through
    // a null pointer.
    for (int i = 0; i < ResourceImageCount(); ++i) {
        const ResourceImage* image = &registered->images[i];
        if (image->id != id) continue;
        if (width != 0 && image->width == width) return image;
        // With widths 16, 48 and 32, a request for 0 returns 48. A request for 24 returns null,
        // because best is only set when width is 0; there is no nearest match.
        if (width == 0 && (!best || image->width > best->width)) best = image;
    }
    return best;
}

const ResourceImage* ResourceImageAt(int index)
{
    return (index >= 0 && index < ResourceImageCount()) ? &registered->images[index] : nullptr;
}

int ResourceImageCount(void)
{
    return registered ? registered->imageCount : 0;
}
