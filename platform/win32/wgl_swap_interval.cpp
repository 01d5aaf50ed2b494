// Swap interval 1 through WGL_EXT_swap_control, looked up on the current
// context (WGL extension functions belong to the context's driver).
#include <windows.h>

#include "platform/extension_list.h"
#include "platform/swap_interval.h"

typedef const char*(WINAPI* ExtensionsStringExt)(void);
typedef BOOL(WINAPI* SwapIntervalExt)(int);

// The driver's function, cast through the one function type that converts to any other.
template <typename Function>
static Function WglFunction(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(wglGetProcAddress(name)));
}

int SyncSwapsToDisplay(void)
{
    if (!wglGetCurrentContext()) return 0;
    ExtensionsStringExt extensions = WglFunction<ExtensionsStringExt>("wglGetExtensionsStringEXT");
    if (!extensions || !ExtensionListed(extensions(), "WGL_EXT_swap_control")) return 0;
    SwapIntervalExt setInterval = WglFunction<SwapIntervalExt>("wglSwapIntervalEXT");
    return setInterval && setInterval(1) ? 1 : 0;
}
