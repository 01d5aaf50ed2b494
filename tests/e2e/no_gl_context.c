/* Preloaded into the program under test to make every GL context creation
 * fail, so a GUI test can walk the output window's failure path. */
#include <stddef.h>

typedef struct _XDisplay Display;
typedef struct XVisualInfo XVisualInfo;
typedef struct __GLXcontextRec* GLXContext;

GLXContext glXCreateContext(Display* display, XVisualInfo* visual, GLXContext share, int direct)
{
    (void)display;
    (void)visual;
    (void)share;
    (void)direct;
    return NULL;
}
