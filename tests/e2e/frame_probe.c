/* Preloaded into the program under test: counts the frames it presents
 * (glXSwapBuffers calls) and keeps the count, as one line of text, in the
 * file named by LUMIVEX_FRAME_PROBE, so a GUI test can see how often the
 * preview redraws. The program itself knows nothing of it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

typedef struct _XDisplay Display;
typedef unsigned long GLXDrawable;
typedef void (*SwapBuffers)(Display*, GLXDrawable);

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static SwapBuffers next;
    static unsigned long frames;
    if (!next) next = (SwapBuffers)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (next) next(display, drawable);
    const char* path = getenv("LUMIVEX_FRAME_PROBE");
    if (!path) return;
    char line[32];
    int length = snprintf(line, sizeof line, "%020lu\n", ++frames);
    int file = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) return;
    /* Fixed width, written in place: a reader never sees a shorter count. */
    if (pwrite(file, line, (size_t)length, 0) != length) {
        /* the count is a test's aid; a failed write only loses it */
    }
    close(file);
}
