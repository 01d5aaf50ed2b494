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

static int Config(XVisualInfo* info, int attribute)
{
    int value = 0;
    return glXGetConfig(fl_display, info, attribute, &value) == 0 ? value : 0;
}

// How far a visual is from the request; lower is closer. Missing what was
// asked for costs more than carrying what was not, and among visuals that
// have enough, the one with the least to spare wins (as ChoosePixelFormat
// picks, unlike glXChooseVisual, which takes the deepest buffers).
static long Distance(XVisualInfo* info, const PIXELFORMATDESCRIPTOR* request)
{
    long cost = 0;
    int wantDouble = (request->dwFlags & PFD_DOUBLEBUFFER) != 0;
    if (Config(info, GLX_DOUBLEBUFFER) != wantDouble) cost += 1000000;
    if (Config(info, GLX_STEREO)) cost += 100000;
    int depth = Config(info, GLX_DEPTH_SIZE), wantDepth = request->cDepthBits;
    if (wantDepth && depth == 0) cost += 100000;
    else if (depth < wantDepth) cost += 10000 + (wantDepth - depth);
    else cost += depth - wantDepth;
    int color = Config(info, GLX_RED_SIZE) + Config(info, GLX_GREEN_SIZE) + Config(info, GLX_BLUE_SIZE);
    int wantColor = request->cColorBits > 24 ? 24 : request->cColorBits;
    if (color < wantColor) cost += 5000 + (wantColor - color);
    if (info->depth != DefaultDepth(fl_display, fl_screen)) cost += 2000;
    int alpha = Config(info, GLX_ALPHA_SIZE);
    if (request->cAlphaBits && !alpha) cost += 3000;
    if (!request->cAlphaBits && alpha) cost += 1;
    int stencil = Config(info, GLX_STENCIL_SIZE);
    if (request->cStencilBits && !stencil) cost += 3000;
    if (!request->cStencilBits && stencil) cost += 10;
    if (!request->cAccumBits && Config(info, GLX_ACCUM_RED_SIZE)) cost += 20;
    if (Config(info, GLX_SAMPLES)) cost += 50;
    if (Config(info, GLX_AUX_BUFFERS)) cost += 5;
    return cost;
}

static int IsGlVisual(XVisualInfo* info);

// The closest RGBA visual of the screen's main plane; 0 when GL has none.
static int ChoosePixelFormatGlx(DcObject* dc, const PIXELFORMATDESCRIPTOR* request)
{
    if (!request || !WindowOfDc(dc) || !HaveGlx()) return 0;
    XVisualInfo pattern;
    pattern.screen = fl_screen;
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(fl_display, VisualScreenMask, &pattern, &count);
    int best = 0;
    long bestCost = 0;
    for (int i = 0; i < count; i++) {
        XVisualInfo* info = &visuals[i];
        if (info->c_class != TrueColor && info->c_class != DirectColor) continue;
        if (!IsGlVisual(info) || Config(info, GLX_LEVEL) != 0) continue;
        long cost = Distance(info, request);
        if (!best || cost < bestCost) best = (int)info->visualid, bestCost = cost;
    }
    if (visuals) XFree(visuals);
    return best;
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
