// Entry of the probe: the desktop layer's main() opens the display and calls
// this WinMain; the case to run comes from LUMIVEX_PROBE (a test program may
// read its environment; the product reads none).
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "resources/program_resources.h"
#include "tests/desktop/probe_common.h"

// What a window manager sends when the user closes a window.
int ProbeSendClose(const char* windowId)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display || !windowId) return 2;
    Window target = (Window)strtoul(windowId, nullptr, 0);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    RegisterProgramResources();
    printf("WinMain %s %d %d\n", previous ? "previous" : "first", commandLine && !commandLine[0],
           showCommand);
    fflush(stdout);
    setvbuf(stdout, nullptr, _IOLBF, 0);  // the driver reads the log while the probe runs
    probeInstance = instance;
    const char* which = getenv("LUMIVEX_PROBE");
    if (!which) which = "";
    if (strcmp(which, "window") == 0) return ProbeWindowCase();
    if (strcmp(which, "message-box") == 0) return ProbeMessageBoxCase();
    if (strcmp(which, "nested-loop") == 0) return ProbeNestedLoopCase();
    if (strcmp(which, "pixel-format") == 0) return ProbePixelFormatCase();
    if (strcmp(which, "send-close") == 0) return ProbeSendClose(getenv("LUMIVEX_PROBE_WINDOW"));
    printf("unknown case \"%s\"\n", which);
    return 2;
}
