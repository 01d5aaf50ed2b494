// Internal object model of the Linux back-end. Every GDI or WGL handle given
// to callers points at one of these records; the first word tells its kind, so
// a handle of the wrong kind (or a stale one) is refused instead of misread.
#pragma once

#include "platform/win32_api.h"

enum GdiKind : uint32_t {
    GDI_KIND_BITMAP = 0x4C564D42u,   // "BMVL"
    GDI_KIND_BRUSH = 0x4C565242u,    // "BRVL"
    GDI_KIND_DC = 0x4C564344u,       // "DCVL"
    GDI_KIND_GLCONTEXT = 0x4C564C47u, // "GLVL"
    GDI_KIND_DEAD = 0xDEADDEADu,
};

// A device-independent bitmap: rows bottom row first (top row first when
// topDown), each rowBytes long (a multiple of 4), pixels blue, green, red for
// 24 bits and blue, green, red, unused for 32.
struct BitmapObject {
    uint32_t kind;
    LONG width;
    LONG height;
    WORD bitsPerPixel;
    LONG rowBytes;
    BYTE* bits;
    int selectedCount;  // memory DCs it is selected into; deleting it then fails
    int topDown;        // made from a negative biHeight
    int isStock;        // the default bitmap of memory DCs; never freed
};

struct BrushObject {
    uint32_t kind;
    COLORREF color;
    int isNull;   // the stock null brush paints nothing
    int isStock;  // stock objects are never freed
    int selectedCount;  // DCs it is selected into; deleting it then fails
};

enum DcType { DC_TYPE_SCREEN = 1, DC_TYPE_MEMORY, DC_TYPE_WINDOW, DC_TYPE_PBUFFER };

struct GlBackend;

struct DcObject {
    uint32_t kind;
    int type;
    BitmapObject* bitmap;  // selected bitmap of a memory DC
    BrushObject* brush;    // selected brush
    HWND window;           // owning window of a window DC
    const GlBackend* gl;   // GL binding for window and pbuffer DCs, else null
    void* native;          // back-end data of the DC (surface, window)
    int pixelFormat;       // set once by SetPixelFormat
};

// One GL binding (GLX for windows, EGL for headless pbuffers). wgl* and
// SwapBuffers dispatch through the backend recorded in the DC or context.
struct GlBackend {
    int (*choosePixelFormat)(DcObject* dc, const PIXELFORMATDESCRIPTOR* request);
    BOOL (*setPixelFormat)(DcObject* dc, int format);
    void* (*createContext)(DcObject* dc);
    BOOL (*makeCurrent)(DcObject* dc, void* context);  // dc null: release the current one
    void (*deleteContext)(void* context);
    BOOL (*swapBuffers)(DcObject* dc);
};

struct GlContextObject {
    uint32_t kind;
    const GlBackend* gl;
    void* native;
};

// Hooks of the desktop back-end; null when the program runs without a display.
struct DisplayBackend {
    HDC (*getWindowDC)(HWND window);
    int (*releaseWindowDC)(HWND window, HDC dc);
    int (*screenCaps)(int index);  // HORZRES, VERTRES, BITSPIXEL of the screen
    BOOL (*patBltWindow)(DcObject* dc, int x, int y, int width, int height, DWORD rop);
};
extern const DisplayBackend* displayBackend;

BitmapObject* AsBitmap(HGDIOBJ object);
BrushObject* AsBrush(HGDIOBJ object);
DcObject* AsDc(HDC dc);
GlContextObject* AsGlContext(HGLRC context);
