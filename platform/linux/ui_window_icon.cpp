// Window icons from the program's embedded icon resources: every size of the
// icon's id, each a 24-bit BMP, goes to the window manager.
#include <FL/Fl_RGB_Image.H>
#include <stdlib.h>

#include "platform/linux/ui_internal.h"

#if LUMIVEX_HAVE_RESOURCES
#include "resources/resource_images.h"
#endif

enum { MAX_ICON_SIZE = 256, MAX_ICON_PICTURES = 4 };

struct UiIcon {
    uint32_t kind;
    int resourceId;
    int count;
    Fl_RGB_Image* pictures[MAX_ICON_PICTURES];
};
static const uint32_t UI_ICON_KIND = 0x4C564349u;  // "ICVL"

static uint32_t Le32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// An uncompressed 24-bit BMP of at most 256 x 256 into RGB rows, top first;
// anything else is refused.
static Fl_RGB_Image* DecodeIconBmp(const unsigned char* bytes, size_t size)
{
    if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    uint32_t offset = Le32(bytes + 10);
    int32_t width = (int32_t)Le32(bytes + 18), height = (int32_t)Le32(bytes + 22);
    int bits = bytes[28] | (bytes[29] << 8);
    uint32_t compression = Le32(bytes + 30);
    int topDown = height < 0;
    if (topDown) height = -height;
    if (bits != 24 || compression != 0 || width < 1 || height < 1 || width > MAX_ICON_SIZE ||
        height > MAX_ICON_SIZE)
        return nullptr;
    size_t rowBytes = ((size_t)width * 3 + 3) & ~(size_t)3;
    if (offset > size || (size - offset) / rowBytes < (size_t)height) return nullptr;
    unsigned char* rgb = new unsigned char[(size_t)width * height * 3];
    for (int y = 0; y < height; y++) {
        const unsigned char* row = bytes + offset + rowBytes * (size_t)(topDown ? y : height - 1 - y);
        unsigned char* out = rgb + (size_t)y * width * 3;
        for (int x = 0; x < width; x++) {
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    Fl_RGB_Image* picture = new Fl_RGB_Image(rgb, width, height, 3);
    picture->alloc_array = 1;
    return picture;
}

static void CollectPictures(UiIcon* icon)
{
#if LUMIVEX_HAVE_RESOURCES
    for (int i = 0; i < ResourceImageCount() && icon->count < MAX_ICON_PICTURES; i++) {
        const ResourceImage* image = ResourceImageAt(i);
        if (!image || image->id != icon->resourceId) continue;
        Fl_RGB_Image* picture = DecodeIconBmp(image->bytes, image->size);
        if (picture) icon->pictures[icon->count++] = picture;
    }
#else
    (void)icon;
    (void)DecodeIconBmp;
#endif
}

// An icon without pictures (no such resource) still loads, as the stock
// icons do: the window then shows the window manager's default.
HICON LoadIconA(HINSTANCE instance, LPCSTR iconName)
{
    (void)instance;
    if (!iconName || !IS_INTRESOURCE(iconName)) return nullptr;
    UiIcon* icon = static_cast<UiIcon*>(calloc(1, sizeof(UiIcon)));
    if (!icon) return nullptr;
    icon->kind = UI_ICON_KIND;
    icon->resourceId = LOWORD(iconName);
    CollectPictures(icon);
    return reinterpret_cast<HICON>(icon);
}

void UiApplyIcon(Fl_Window* window, HICON handle)
{
    UiIcon* icon = reinterpret_cast<UiIcon*>(handle);
    if (!window || !icon || icon->kind != UI_ICON_KIND || icon->count == 0) return;
    window->icons(const_cast<const Fl_RGB_Image**>(icon->pictures), icon->count);
}
