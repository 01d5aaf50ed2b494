#include "platform/linux/x11_fixed_frame.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

// _MOTIF_WM_HINTS as Motif defines it. What is offered is listed bit by bit:
// managers such as openbox ignore the "all but these" form of the hints.
enum {
    MWM_HINTS_FUNCTIONS = 1 << 0,
    MWM_HINTS_DECORATIONS = 1 << 1,
    MWM_FUNC_MOVE = 1 << 2,
    MWM_FUNC_MINIMIZE = 1 << 3,
    MWM_FUNC_CLOSE = 1 << 5,
    MWM_DECOR_BORDER = 1 << 1,
    MWM_DECOR_TITLE = 1 << 3,
    MWM_DECOR_MENU = 1 << 4,
    MWM_DECOR_MINIMIZE = 1 << 5,
};

void X11OfferFixedFrame(Fl_Window* window)
{
    if (!window || !window->shown() || !fl_display) return;
    // Format 32 property data is handed to Xlib as longs.
    long hints[5] = {MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS, MWM_FUNC_MOVE | MWM_FUNC_MINIMIZE | MWM_FUNC_CLOSE,
                     MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU | MWM_DECOR_MINIMIZE, 0, 0};
    Atom property = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, fl_xid(window), property, property, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    XFlush(fl_display);
}
