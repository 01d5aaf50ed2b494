#include "image/output_format.h"

#include <string.h>

#include "image/bmp_writer.h"
#include "image/png_writer.h"

int IsPngPath(const char* path)
{
    size_t length = path ? strlen(path) : 0;
    if (length < 4) return 0;
    const char* tail = path + length - 4;
    const char* png = ".png";
    for (int i = 0; i < 4; ++i) {
        char c = (tail[i] >= 'A' && tail[i] <= 'Z') ? (char)(tail[i] + 32) : tail[i];
        if (c != png[i]) return 0;
    }
    return 1;
}

int WriteOutputFile(const char* path, HBITMAP bitmap, Failure* failure)
{
    return IsPngPath(path) ? WritePngBitmap(path, bitmap, failure) : WriteBmpFile(path, bitmap, failure);
}
