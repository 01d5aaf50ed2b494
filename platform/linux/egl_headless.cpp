// The GL back-end of headless DCs: EGL pbuffers on Mesa's surfaceless
// platform, so the renderer runs with no display at all. Pixel format numbers
// are EGL config IDs.
#include <stdio.h>
#include <stdlib.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include "platform/headless_gl.h"
#include "platform/linux/gdi_internal.h"
#include "platform/linux/wgl_dispatch.h"

// What a headless DC's native pointer refers to. Config and size are kept beside the pbuffer
// because a new format or a new size means a new pbuffer, built from whichever of them stays the
// same.
struct HeadlessSurface {
    EGLConfig config;
    EGLSurface surface;
    EGLint width;
    EGLint height;
};

static EGLDisplay eglDisplay = EGL_NO_DISPLAY;
static int eglState;  // 0 not tried, 1 ready, -1 unavailable

static const GlBackend* HeadlessBackend(void);

// Returns 0 so that a failing caller can report and return in one statement. eglGetError gives the
// error of the latest EGL call on this thread, so call this before any other EGL function.
static int EglFail(const char* what)
{
    fprintf(stderr, "headless GL: %s (EGL error 0x%04X)\n", what, (unsigned)eglGetError());
    return 0;
}

static EGLDisplay SurfacelessDisplay(void)
{
    // Asked without a display, EGL lists its client extensions, or gives null where it has no such
    // list. InitEgl then falls back to the default display.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!extensions || !getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Brings EGL up once per process; a failure is reported once and remembered.
static int InitEgl(void)
{
    if (eglState) return eglState > 0;
    // Marked as failed before the first attempt, so that each early return below leaves the
    // failure remembered and later calls neither retry nor print again.
    eglState = -1;
    eglDisplay = SurfacelessDisplay();
    if (eglDisplay == EGL_NO_DISPLAY) eglDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (eglDisplay == EGL_NO_DISPLAY) return EglFail("no EGL display (surfaceless platform missing)");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(eglDisplay, &major, &minor)) return EglFail("eglInitialize failed");
    if (!eglBindAPI(EGL_OPENGL_API)) return EglFail("desktop OpenGL is not offered by EGL");
    eglState = 1;
    return 1;
}

static EGLint ConfigValue(EGLConfig config, EGLint attribute)
{
    // The 0 stands when the query fails, so the attribute then counts as absent.
    EGLint value = 0;
    eglGetConfigAttrib(eglDisplay, config, attribute, &value);
    return value;
}

static int Distance(EGLint have, EGLint want)
{
    return have > want ? have - want : want - have;
}

// Lower is closer. Colour is matched to 8 bits a channel whatever was asked,
// as a true-colour desktop answers a 16-bit request; too small a depth buffer
// is worse than any amount of excess.
static int ConfigPenalty(EGLConfig config, const PIXELFORMATDESCRIPTOR* request)
{
    // For a request of 24 depth bits and no alpha or stencil, an 8-8-8 config with depth 24, alpha
    // 8 and stencil 8 scores 2 + 2 = 4. A 5-6-5 config adds 16 x (3 + 2 + 3) = 128, and a depth of
    // 16 adds 10000. Multisampling costs 1000 a sample, so a plain config is preferred to it.
    int penalty = 0;
    penalty += 16 * (Distance(ConfigValue(config, EGL_RED_SIZE), 8) +
                     Distance(ConfigValue(config, EGL_GREEN_SIZE), 8) +
                     Distance(ConfigValue(config, EGL_BLUE_SIZE), 8));
    EGLint depth = ConfigValue(config, EGL_DEPTH_SIZE);
    penalty += depth < request->cDepthBits ? 10000 : depth - request->cDepthBits;
    EGLint alpha = ConfigValue(config, EGL_ALPHA_SIZE);
    penalty += alpha < request->cAlphaBits ? 10000 : (alpha - request->cAlphaBits) / 4;
    EGLint stencil = ConfigValue(config, EGL_STENCIL_SIZE);
    penalty += stencil < request->cStencilBits ? 10000 : (stencil - request->cStencilBits) / 4;
    penalty += 1000 * ConfigValue(config, EGL_SAMPLES);
    if (ConfigValue(config, EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG) penalty += 500;
    return penalty;
}

static EGLConfig ClosestConfig(const PIXELFORMATDESCRIPTOR* request)
{
    // These are hard requirements; everything else is a matter of the penalty. At most 256 configs
    // are compared.
    static const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT, EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER,
                                    EGL_NONE};
    EGLConfig configs[256];
    EGLint count = 0;
    if (!eglChooseConfig(eglDisplay, wanted, configs, 256, &count) || count <= 0) return nullptr;
    EGLConfig best = nullptr;
    int bestPenalty = 0;
    for (EGLint i = 0; i < count; i++) {
        int penalty = ConfigPenalty(configs[i], request);
        // On equal penalties the earlier config stays, so EGL's own order breaks ties.
        if (!best || penalty < bestPenalty) best = configs[i], bestPenalty = penalty;
    }
    return best;
}

static EGLConfig ConfigById(EGLint id)
{
    // EGL ignores other criteria once a config ID is given, so pbuffer and desktop GL support have
    // to be checked on the result instead.
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(eglDisplay, wanted, &config, 1, &count) || count != 1) return nullptr;
    EGLint surfaces = ConfigValue(config, EGL_SURFACE_TYPE);
    EGLint apis = ConfigValue(config, EGL_RENDERABLE_TYPE);
    return (surfaces & EGL_PBUFFER_BIT) && (apis & EGL_OPENGL_BIT) ? config : nullptr;
}

static EGLSurface NewPbuffer(EGLConfig config, EGLint width, EGLint height)
{
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(eglDisplay, config, size);
    if (surface == EGL_NO_SURFACE) EglFail("eglCreatePbufferSurface failed");
    return surface;
}

// Puts a new pbuffer in place of the old one; a context current on the old
// one moves over to it, so the caller's GL state carries on.
static int ReplacePbuffer(HeadlessSurface* target, EGLConfig config, EGLint width, EGLint height)
{
    // The new pbuffer is made before the old one is touched, so a failure here or in the move
    // leaves the target with its old surface, config and size.
    EGLSurface surface = NewPbuffer(config, width, height);
    if (surface == EGL_NO_SURFACE) return 0;
    // The current surface is a per-thread matter in EGL: only a context current on the calling
    // thread is moved.
    if (target->surface != EGL_NO_SURFACE && eglGetCurrentSurface(EGL_DRAW) == target->surface) {
        if (!eglMakeCurrent(eglDisplay, surface, surface, eglGetCurrentContext())) {
            eglDestroySurface(eglDisplay, surface);
            return EglFail("eglMakeCurrent on the resized pbuffer failed");
        }
    }
    if (target->surface != EGL_NO_SURFACE) eglDestroySurface(eglDisplay, target->surface);
    target->surface = surface;
    target->config = config;
    target->width = width;
    target->height = height;
    return 1;
}

static HeadlessSurface* SurfaceOf(DcObject* dc)
{
    return static_cast<HeadlessSurface*>(dc->native);
}

static int HeadlessChoosePixelFormat(DcObject* dc, const PIXELFORMATDESCRIPTOR* request)
{
    (void)dc;
    // 0 means no format, which is free for this use because EGL config IDs start at 1.
    if (request->iPixelType != PFD_TYPE_RGBA || !(request->dwFlags & PFD_SUPPORT_OPENGL)) return 0;
    EGLConfig config = ClosestConfig(request);
    return config ? ConfigValue(config, EGL_CONFIG_ID) : 0;
}

static BOOL HeadlessSetPixelFormat(DcObject* dc, int format)
{
    HeadlessSurface* target = SurfaceOf(dc);
    EGLConfig config = ConfigById(format);
    if (!config) return FALSE;
    // The pbuffer already has this config, so it is kept along with its contents.
    if (config == target->config) return TRUE;
    return ReplacePbuffer(target, config, target->width, target->height);
}

// No version is asked for, so Mesa gives its newest compatibility profile,
// which keeps the immediate mode and the fixed pipeline the renderer uses.
static void* HeadlessCreateContext(DcObject* dc)
{
    // EGL keeps the bound API per thread, so the binding InitEgl made does not serve a thread
    // other than its own.
    if (!eglBindAPI(EGL_OPENGL_API)) return nullptr;
    // The context takes the config the DC has now, so a pixel format other than the one chosen at
    // creation must be set first. No objects are shared with another context.
    EGLContext context = eglCreateContext(eglDisplay, SurfaceOf(dc)->config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        EglFail("eglCreateContext failed");
        return nullptr;
    }
    return context;
}

static BOOL HeadlessMakeCurrent(DcObject* dc, void* context)
{
    // A null DC releases whatever context is current on this thread.
    if (!dc) return eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (!eglBindAPI(EGL_OPENGL_API)) return FALSE;
    EGLSurface surface = SurfaceOf(dc)->surface;
    return eglMakeCurrent(eglDisplay, surface, surface, static_cast<EGLContext>(context));
}

static void HeadlessDeleteContext(void* context)
{
    eglDestroyContext(eglDisplay, static_cast<EGLContext>(context));
}

// A pbuffer has only the one buffer, so the frame stays readable after the
// "swap"; what a real swap does besides is push the queued commands out.
static BOOL HeadlessSwapBuffers(DcObject* dc)
{
    EGLSurface surface = SurfaceOf(dc)->surface;
    // glFlush acts on the calling thread's current context, so it is called only when that context
    // draws to this pbuffer.
    if (eglGetCurrentSurface(EGL_DRAW) == surface) glFlush();
    return eglSwapBuffers(eglDisplay, surface) ? TRUE : FALSE;
}

static const GlBackend headlessBackend = {
    HeadlessChoosePixelFormat, HeadlessSetPixelFormat, HeadlessCreateContext,
    HeadlessMakeCurrent,       HeadlessDeleteContext,  HeadlessSwapBuffers,
};

static const GlBackend* HeadlessBackend(void)
{
    return &headlessBackend;
}

// Null unless the DC is a pbuffer one served by this back-end. Only then may its native pointer be
// cast to HeadlessSurface, so the public functions that take a DC go through here.
static DcObject* AsHeadlessDc(HDC dc)
{
    DcObject* object = AsDc(dc);
    return object && object->type == DC_TYPE_PBUFFER && object->gl == HeadlessBackend() ? object
                                                                                         : nullptr;
}

HDC CreateHeadlessDC(int32_t width, int32_t height)
{
    // EGL is brought up only here, and the back-end functions use the display this leaves behind.
    // A bad size is refused before EGL is tried.
    if (width <= 0 || height <= 0 || !InitEgl()) return nullptr;
    PIXELFORMATDESCRIPTOR request = {};
    request.iPixelType = PFD_TYPE_RGBA;
    // Only a starting format: HeadlessSetPixelFormat swaps the pbuffer if the caller picks
    // another. Colour needs no entry, since ConfigPenalty aims at 8 bits a channel regardless.
    request.cDepthBits = 24;
    EGLConfig config = ClosestConfig(&request);
    if (!config) {
        EglFail("no pbuffer config for desktop OpenGL");
        return nullptr;
    }
    // Zero-filled, so the surface reads as EGL_NO_SURFACE and ReplacePbuffer finds no old pbuffer
    // to move from or destroy.
    HeadlessSurface* surface = static_cast<HeadlessSurface*>(calloc(1, sizeof(HeadlessSurface)));
    DcObject* dc = NewDcObject(DC_TYPE_PBUFFER);
    // The pbuffer comes last, so on any failure here there is none to destroy, only the two
    // objects to release.
    if (!surface || !dc || !ReplacePbuffer(surface, config, width, height)) {
        free(surface);
        FreeDcObject(dc);
        return nullptr;
    }
    dc->gl = HeadlessBackend();
    dc->native = surface;
    return reinterpret_cast<HDC>(dc);
}

int ResizeHeadlessDC(HDC dc, int32_t width, int32_t height)
{
    DcObject* object = AsHeadlessDc(dc);
    if (!object || width <= 0 || height <= 0) return 0;
    HeadlessSurface* target = SurfaceOf(object);
    // An unchanged size keeps the pbuffer and what was drawn in it; any other size starts with a
    // fresh one whose contents must be drawn again.
    if (target->width == width && target->height == height) return 1;
    return ReplacePbuffer(target, target->config, width, height);
}

void DeleteHeadlessDC(HDC dc)
{
    DcObject* object = AsHeadlessDc(dc);
    if (!object) return;
    HeadlessSurface* target = SurfaceOf(object);
    // The context has to let go first: EGL puts off destroying a surface that is still current.
    // The check after this call covers a context still bound to the pbuffer on this thread.
    WglReleaseIfCurrentOn(object);
    if (eglGetCurrentSurface(EGL_DRAW) == target->surface)
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(eglDisplay, target->surface);
    // The surface record is released apart from the DC object that points to it, and after its
    // last use above.
    free(target);
    FreeDcObject(object);
}
