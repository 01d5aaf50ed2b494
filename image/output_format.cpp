#include "image/output_format.h"

#include <string.h>

#include "image/bmp_writer.h"
#include "image/format_table.h"
#include "image/png_writer.h"
#include "image/radiance_writer.h"

// 1 when path ends in ending (4 characters), in any case.
static int EndsIn(const char* path, const char* ending)
{
    size_t length = path ? strlen(path) : 0;
    return length >= 4 && SameTextIgnoringCase(path + length - 4, ending);
}

OutputFormat OutputFormatOfPath(const char* path)
{
    if (EndsIn(path, ".png")) return OutputPng;
    if (EndsIn(path, ".hdr") || EndsIn(path, ".pic")) return OutputRadiance;
    if (EndsIn(path, ".exr")) return OutputExr;
    return OutputBmp;
}

int IsHdrOutputPath(const char* path)
{
    OutputFormat format = OutputFormatOfPath(path);
    return format == OutputRadiance || format == OutputExr;
}

int IsPngPath(const char* path) { return OutputFormatOfPath(path) == OutputPng; }

int WriteOutputFile(const char* path, HBITMAP bitmap, Failure* failure)
{
    return IsPngPath(path) ? WritePngBitmap(path, bitmap, failure) : WriteBmpFile(path, bitmap, failure);
}

int WriteHdrOutputFile(const char* path, const FloatImage& image, ExrPrecision precision, Failure* failure)
{
    if (OutputFormatOfPath(path) == OutputExr) return WriteExrFile(path, image, precision, failure);
    return WriteRadianceFile(path, image, failure);
}
