/* Preloaded into the program under test: writes every string the toolkit
 * draws through Xft to the file named by LUMIVEX_TEXT_PROBE, one line per
 * call, so a GUI test can read what a message box says. The program itself
 * knows nothing of it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef void (*DrawString32)(void*, const void*, void*, int, int, const unsigned int*, int);

static void WriteUtf8(FILE* file, unsigned int c)
{
    if (c < 0x80) {
        fputc((int)c, file);
    } else if (c < 0x800) {
        fputc(0xC0 | (int)(c >> 6), file);
        fputc(0x80 | (int)(c & 0x3F), file);
    } else if (c < 0x10000) {
        fputc(0xE0 | (int)(c >> 12), file);
        fputc(0x80 | (int)((c >> 6) & 0x3F), file);
        fputc(0x80 | (int)(c & 0x3F), file);
    } else {
        fputc(0xF0 | (int)(c >> 18), file);
        fputc(0x80 | (int)((c >> 12) & 0x3F), file);
        fputc(0x80 | (int)((c >> 6) & 0x3F), file);
        fputc(0x80 | (int)(c & 0x3F), file);
    }
}

void XftDrawString32(void* draw, const void* color, void* font, int x, int y, const unsigned int* string,
                     int length)
{
    static DrawString32 next;
    if (!next) next = (DrawString32)dlsym(RTLD_NEXT, "XftDrawString32");
    const char* path = getenv("LUMIVEX_TEXT_PROBE");
    if (path && string && length > 0) {
        FILE* file = fopen(path, "a");
        if (file) {
            for (int i = 0; i < length; ++i) WriteUtf8(file, string[i]);
            fputc('\n', file);
            fclose(file);
        }
    }
    if (next) next(draw, color, font, x, y, string, length);
}
