// Swap interval 1 through whichever of the two GLX extensions the driver
// offers; both are looked up at run time, as a driver may have neither.
#include <GL/glx.h>

#include "platform/extension_list.h"
#include "platform/linux/ui_internal.h"
#include "platform/swap_interval.h"

typedef void (*SwapIntervalExt)(Display*, GLXDrawable, int);
typedef int (*SwapIntervalMesa)(unsigned int);

static void (*GlxFunction(const char* name))(void)
{
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

int SyncSwapsToDisplay(void)
{
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return 0;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (ExtensionListed(extensions, "GLX_EXT_swap_control")) {
        SwapIntervalExt setInterval = reinterpret_cast<SwapIntervalExt>(GlxFunction("glXSwapIntervalEXT"));
        if (setInterval) {
            // A refused interval is an X error (BadValue), reported late.
            X11BeginErrorTrap();
            setInterval(display, drawable, 1);
            if (X11EndErrorTrap()) return 1;
        }
    }
    if (ExtensionListed(extensions, "GLX_MESA_swap_control")) {
        SwapIntervalMesa setInterval = reinterpret_cast<SwapIntervalMesa>(GlxFunction("glXSwapIntervalMESA"));
        if (setInterval && setInterval(1) == 0) return 1;
    }
    return 0;
}
