// GLX behind the WGL calls on a window's DC. A pixel format is an X visual
// id: ChoosePixelFormat picks the visual closest to the request, and the
// window's X window is made with it, so a context can be made before the
// window is shown. A context made current on a window that has no X window
// yet (not shown, or hidden) binds as soon as the window is shown.
#include <GL/glx.h>
#include <stdlib.h>

#include "platform/linux/gdi_objects.h"
#include "platform/linux/ui_internal.h"

struct GlxContext {
    GLXContext context;
    VisualID visual;
};

static UiGlWindow* currentWindow;   // window the current context draws to
static GlxContext* currentContext;  // current, or waiting for currentWindow
static int currentBound;            // 1 when GLX has it current, 0 when waiting

static UiGlWindow* WindowOfDc(DcObject* dc)
{
    return dc && dc->type == DC_TYPE_WINDOW ? AsUiGlWindow(dc->window) : nullptr;
}

static int HaveGlx(void)
{
    static int known = -1;
    if (known < 0) {
        int errorBase, eventBase;
        known = UiOpenDisplay() && glXQueryExtension(fl_display, &errorBase, &eventBase);
    }
    return known;
}

static XVisualInfo* VisualById(VisualID id)
{
    XVisualInfo pattern;
    pattern.visualid = id;
    pattern.screen = fl_screen;
    int count = 0;
    return XGetVisualInfo(fl_display, VisualIDMask | VisualScreenMask, &pattern, &count);
}

static int ChannelBits(int colorBits)
{
    if (colorBits >= 24) return 8;
    return colorBits >= 15 ? 5 : 1;
}

// Relaxes the request step by step (colour, then depth precision, then the
// buffering, then the depth buffer) and takes the first visual GLX offers.
static int ChoosePixelFormatGlx(DcObject* dc, const PIXELFORMATDESCRIPTOR* request)
{
    if (!request || !WindowOfDc(dc) || !HaveGlx()) return 0;
    int wantDouble = (request->dwFlags & PFD_DOUBLEBUFFER) != 0;
    int channel = ChannelBits(request->cColorBits);
    int depth = request->cDepthBits;
    struct Step { int channel, depth, doubled; } steps[] = {
        {channel, depth, wantDouble}, {1, depth ? 1 : 0, wantDouble},
        {1, depth ? 1 : 0, !wantDouble}, {1, 0, wantDouble}, {1, 0, !wantDouble}};
    for (const Step& step : steps) {
        int attributes[20];
        int n = 0;
        attributes[n++] = GLX_RGBA;
        if (step.doubled) attributes[n++] = GLX_DOUBLEBUFFER;
        attributes[n++] = GLX_RED_SIZE, attributes[n++] = step.channel;
        attributes[n++] = GLX_GREEN_SIZE, attributes[n++] = step.channel;
        attributes[n++] = GLX_BLUE_SIZE, attributes[n++] = step.channel;
        if (request->cAlphaBits) attributes[n++] = GLX_ALPHA_SIZE, attributes[n++] = 1;
        if (step.depth) attributes[n++] = GLX_DEPTH_SIZE, attributes[n++] = step.depth;
        if (request->cStencilBits) attributes[n++] = GLX_STENCIL_SIZE, attributes[n++] = 1;
        attributes[n] = None;
        XVisualInfo* found = glXChooseVisual(fl_display, fl_screen, attributes);
        if (!found) continue;
        int format = (int)found->visualid;
        XFree(found);
        return format;
    }
    return 0;
}

static int IsGlVisual(XVisualInfo* info)
{
    int useGl = 0, rgba = 0;
    return glXGetConfig(fl_display, info, GLX_USE_GL, &useGl) == 0 && useGl &&
           glXGetConfig(fl_display, info, GLX_RGBA, &rgba) == 0 && rgba;
}

static BOOL SetPixelFormatGlx(DcObject* dc, int format)
{
    UiGlWindow* window = WindowOfDc(dc);
    if (!window || format <= 0 || !HaveGlx()) return FALSE;
    if (dc->pixelFormat) return dc->pixelFormat == format;
    XVisualInfo* info = VisualById((VisualID)format);
    if (!info) return FALSE;
    if (!IsGlVisual(info)) {
        XFree(info);
        return FALSE;
    }
    int wasShown = window->shown();
    if (wasShown) window->hide();  // an X window's visual is fixed at its making
    if (window->visual) XFree(window->visual);
    if (window->colormap && window->colormap != fl_colormap) XFreeColormap(fl_display, window->colormap);
    window->visual = info;
    window->colormap = info->visualid == fl_visual->visualid
                           ? fl_colormap
                           : XCreateColormap(fl_display, RootWindow(fl_display, fl_screen),
                                             info->visual, AllocNone);
    dc->pixelFormat = format;
    if (wasShown) window->show();
    return TRUE;
}

static void* CreateContextGlx(DcObject* dc)
{
    UiGlWindow* window = WindowOfDc(dc);
    if (!window || !dc->pixelFormat || !window->visual) return nullptr;
    GlxContext* record = static_cast<GlxContext*>(calloc(1, sizeof(GlxContext)));
    if (!record) return nullptr;
    X11BeginErrorTrap();
    GLXContext context = glXCreateContext(fl_display, window->visual, nullptr, True);
    if (!X11EndErrorTrap() && context) {
        glXDestroyContext(fl_display, context);
        context = nullptr;
    }
    if (!context) {
        free(record);
        return nullptr;
    }
    record->context = context;
    record->visual = window->visual->visualid;
    return record;
}

static void ReleaseCurrent(void)
{
    if (currentBound) glXMakeCurrent(fl_display, None, nullptr);
    currentWindow = nullptr;
    currentContext = nullptr;
    currentBound = 0;
}

static int Bind(UiGlWindow* window, GlxContext* context)
{
    X11BeginErrorTrap();
    Bool done = glXMakeCurrent(fl_display, fl_xid(window), context->context);
    int clean = X11EndErrorTrap();
    if (done && clean) return 1;
    glXMakeCurrent(fl_display, None, nullptr);
    return 0;
}

static BOOL MakeCurrentGlx(DcObject* dc, void* native)
{
    if (!HaveGlx()) return FALSE;
    GlxContext* context = static_cast<GlxContext*>(native);
    ReleaseCurrent();
    if (!dc || !context) return TRUE;
    UiGlWindow* window = WindowOfDc(dc);
    if (!window || !window->visual || window->visual->visualid != context->visual) return FALSE;
    currentWindow = window;
    currentContext = context;
    if (!fl_xid(window)) return TRUE;
    if (!Bind(window, context)) {
        currentWindow = nullptr;
        currentContext = nullptr;
        return FALSE;
    }
    currentBound = 1;
    return TRUE;
}

static void DeleteContextGlx(void* native)
{
    GlxContext* context = static_cast<GlxContext*>(native);
    if (!context || !HaveGlx()) return;
    if (context == currentContext) ReleaseCurrent();
    glXDestroyContext(fl_display, context->context);
    free(context);
}

static BOOL SwapBuffersGlx(DcObject* dc)
{
    UiGlWindow* window = WindowOfDc(dc);
    if (!window || !window->visual || !fl_xid(window)) return FALSE;
    glXSwapBuffers(fl_display, fl_xid(window));
    return TRUE;
}

void GlxWindowShown(UiGlWindow* window)
{
    if (window != currentWindow || currentBound || !fl_xid(window)) return;
    currentBound = Bind(window, currentContext);
}

void GlxWindowHiding(UiGlWindow* window)
{
    if (window != currentWindow || !currentBound) return;
    glXMakeCurrent(fl_display, None, nullptr);
    currentBound = 0;
}

void GlxWindowGone(UiGlWindow* window)
{
    if (window == currentWindow) ReleaseCurrent();
}

extern const GlBackend glxGlBackend = {ChoosePixelFormatGlx, SetPixelFormatGlx, CreateContextGlx,
                                       MakeCurrentGlx, DeleteContextGlx, SwapBuffersGlx};
