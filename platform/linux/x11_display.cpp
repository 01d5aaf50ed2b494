// The X display: opening it, the screen's measures, the window DCs that GDI
// reaches through displayBackend, and the events that concern the program
// as a whole (focus for WM_ACTIVATEAPP, screen changes for WM_DISPLAYCHANGE).
#include <FL/Fl.H>
#include <FL/x.H>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/linux/gdi_internal.h"
#include "platform/linux/ui_internal.h"
#include "platform/linux/wgl_dispatch.h"

extern const GlBackend glxGlBackend;
// FLTK's own record of the window X has given the focus to; null while
// another client has it.
extern Fl_Window* fl_xfocus;

static int displayOpen;
static int appFocused = 1;  // the program starts active, as appActive does
static int everFocused;     // until a window of ours had the focus once, its
                            // absence (no window manager yet) is no deactivation

static int (*previousErrorHandler)(Display*, XErrorEvent*);
static int trappedErrors;

static int CountError(Display*, XErrorEvent*)
{
    trappedErrors++;
    return 0;
}

void X11BeginErrorTrap(void)
{
    XSync(fl_display, False);
    trappedErrors = 0;
    previousErrorHandler = XSetErrorHandler(CountError);
}

int X11EndErrorTrap(void)
{
    XSync(fl_display, False);
    XSetErrorHandler(previousErrorHandler);
    return trappedErrors == 0;
}

int X11ScreenBitsPerPixel(void)
{
    int depth = DefaultDepth(fl_display, fl_screen);
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(fl_display, &count);
    int bits = depth;
    for (int i = 0; formats && i < count; i++) {
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    }
    if (formats) XFree(formats);
    return bits;
}

// The root window's size as the server has it now: Xlib's own record of the
// screen may not have caught up with an XRandR change yet.
void X11ScreenSize(int* width, int* height)
{
    Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    if (XGetGeometry(fl_display, RootWindow(fl_display, fl_screen), &root, &x, &y, &w, &h, &border, &depth)) {
        *width = (int)w;
        *height = (int)h;
    } else {
        *width = DisplayWidth(fl_display, fl_screen);
        *height = DisplayHeight(fl_display, fl_screen);
    }
}

static int ScreenCaps(int index)
{
    int width, height;
    switch (index) {
    case HORZRES: X11ScreenSize(&width, &height); return width;
    case VERTRES: X11ScreenSize(&width, &height); return height;
    case BITSPIXEL: return X11ScreenBitsPerPixel();
    default: return 0;
    }
}

static HDC GetWindowDc(HWND window)
{
    UiWindow* record = AsUiWindow(window);
    if (!record) return nullptr;
    if (record->kind == UI_WINDOW_DESKTOP) return GetDC(nullptr);  // the desktop's is the screen's
    if (!record->dc) {
        DcObject* dc = static_cast<DcObject*>(calloc(1, sizeof(DcObject)));
        if (!dc) return nullptr;
        dc->kind = GDI_KIND_DC;
        dc->type = DC_TYPE_WINDOW;
        dc->window = window;
        dc->gl = &glxGlBackend;
        dc->native = record;
        record->dc = reinterpret_cast<HDC>(dc);
    }
    return record->dc;
}

// A window's DC belongs to it until it is destroyed (a class DC).
static int ReleaseWindowDc(HWND window, HDC dc)
{
    UiWindow* record = AsUiWindow(window);
    return record && dc && record->dc == dc;
}

// Through FreeDcObject, so a brush still selected into the window's DC is let
// go and can be deleted afterwards.
void X11FreeWindowDc(UiWindow* window)
{
    DcObject* dc = AsDc(window->dc);
    window->dc = nullptr;
    if (!dc) return;
    WglReleaseIfCurrentOn(dc);
    FreeDcObject(dc);
}

static unsigned long PixelOf(const Visual* visual, COLORREF color)
{
    unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    unsigned channel[3] = {color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu};
    unsigned long pixel = 0;
    for (int i = 0; i < 3; i++) {
        unsigned long mask = masks[i];
        if (!mask) continue;
        int shift = 0;
        while (!((mask >> shift) & 1)) shift++;
        unsigned long top = mask >> shift;
        pixel |= ((channel[i] * top + 127) / 255) << shift;
    }
    return pixel;
}

static BOOL PatBltWindow(DcObject* dc, int x, int y, int width, int height, DWORD rop)
{
    UiWindow* record = AsUiWindow(dc->window);
    Fl_Window* widget = record && record->widget ? record->widget->as_window() : nullptr;
    if (!widget || !widget->shown()) return FALSE;
    COLORREF color;
    if (rop == BLACKNESS) color = 0;
    else if (rop == WHITENESS) color = RGB(255, 255, 255);
    else if (rop == PATCOPY && dc->brush) color = dc->brush->color;
    else return FALSE;
    if (rop == PATCOPY && dc->brush->isNull) return TRUE;
    if (width < 0) { x += width; width = -width; }
    if (height < 0) { y += height; height = -height; }
    Window xid = fl_xid(widget);
    UiGlWindow* glWindow = AsUiGlWindow(dc->window);
    const Visual* visual = glWindow && glWindow->visual ? glWindow->visual->visual : fl_visual->visual;
    GC gc = XCreateGC(fl_display, xid, 0, nullptr);
    XSetForeground(fl_display, gc, PixelOf(visual, color));
    XFillRectangle(fl_display, xid, gc, x, y, (unsigned)width, (unsigned)height);
    XFreeGC(fl_display, gc);
    XFlush(fl_display);
    return TRUE;
}

static const DisplayBackend x11DisplayBackend = {GetWindowDc, ReleaseWindowDc, ScreenCaps,
                                                 PatBltWindow};

void UiTrackActivation(void)
{
    int focused = fl_xfocus != nullptr;
    if (focused) everFocused = 1;
    if (focused == appFocused || !everFocused) return;
    appFocused = focused;
    UiBroadcast(WM_ACTIVATEAPP, (WPARAM)focused, 0);
}

// FLTK reports XRandR screen changes (size, rotation) when the server has the
// extension; X cannot change a screen's depth while clients run.
static int ScreenEvents(int event)
{
    if (event != FL_SCREEN_CONFIGURATION_CHANGED) return 0;
    int width, height;
    X11ScreenSize(&width, &height);
    UiBroadcast(WM_DISPLAYCHANGE, (WPARAM)X11ScreenBitsPerPixel(), MAKELONG(width, height));
    return 0;
}

const char* UiProgramName(void)
{
    static char name[64];
    if (name[0]) return name;
    char path[256];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    const char* slash = length ? strrchr(path, '/') : nullptr;
    const char* base = slash ? slash + 1 : "lumivex";
    snprintf(name, sizeof name, "%s", base[0] ? base : "lumivex");
    return name;
}

int UiOpenDisplay(void)
{
    if (displayOpen) return 1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    // WM_CLASS "lumivex", "Lumivex" (FLTK capitalises the class) on every
    // window, as the desktop entry's StartupWMClass expects.
    Fl_Window::default_xclass(UiProgramName());
    fl_open_display(display);
    Fl::add_handler(ScreenEvents);
    displayBackend = &x11DisplayBackend;
    displayOpen = 1;
    return 1;
}
