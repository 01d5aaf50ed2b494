// Pixel formats, GL contexts and buffer swaps: each call goes to the GL
// back-end recorded in the DC or context (GLX for windows, EGL for pbuffers).
#include <stdlib.h>

#include "platform/linux/wgl_dispatch.h"

// WGL's current context belongs to the calling thread.
static thread_local GlContextObject* currentContext;
static thread_local DcObject* currentDc;

static DcObject* GlDc(HDC dc)
{
    DcObject* object = AsDc(dc);
    return object && object->gl ? object : nullptr;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request)
{
    DcObject* object = GlDc(dc);
    if (!object || !request) return 0;
    return object->gl->choosePixelFormat(object, request);
}

// A drawable's format is set once; asking again for the same one is harmless.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request)
{
    (void)request;
    DcObject* object = GlDc(dc);
    if (!object || format <= 0) return FALSE;
    if (object->pixelFormat) return object->pixelFormat == format;
    if (!object->gl->setPixelFormat(object, format)) return FALSE;
    object->pixelFormat = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC dc)
{
    DcObject* object = GlDc(dc);
    if (!object || !object->pixelFormat) return nullptr;
    GlContextObject* context = static_cast<GlContextObject*>(calloc(1, sizeof(GlContextObject)));
    if (!context) return nullptr;
    context->native = object->gl->createContext(object);
    if (!context->native) {
        free(context);
        return nullptr;
    }
    context->kind = GDI_KIND_GLCONTEXT;
    context->gl = object->gl;
    return reinterpret_cast<HGLRC>(context);
}

static void ReleaseCurrent(void)
{
    if (currentContext) currentContext->gl->makeCurrent(nullptr, nullptr);
    currentContext = nullptr;
    currentDc = nullptr;
}

void WglReleaseIfCurrentOn(DcObject* dc)
{
    if (dc && currentDc == dc) ReleaseCurrent();
}

// A null context releases the current one whatever the DC; a failed switch
// leaves no context current, as WGL does.
BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    if (!context) {
        ReleaseCurrent();
        return TRUE;
    }
    GlContextObject* target = AsGlContext(context);
    DcObject* object = GlDc(dc);
    int usable = target && object && object->gl == target->gl && object->pixelFormat;
    if (!usable || (currentContext && currentContext->gl != target->gl)) ReleaseCurrent();
    if (!usable || !target->gl->makeCurrent(object, target->native)) {
        ReleaseCurrent();
        return FALSE;
    }
    currentContext = target;
    currentDc = object;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context)
{
    GlContextObject* target = AsGlContext(context);
    if (!target) return FALSE;
    if (target == currentContext) ReleaseCurrent();
    target->gl->deleteContext(target->native);
    target->kind = GDI_KIND_DEAD;
    free(target);
    return TRUE;
}

BOOL SwapBuffers(HDC dc)
{
    DcObject* object = GlDc(dc);
    if (!object) return FALSE;
    return object->gl->swapBuffers(object);
}
