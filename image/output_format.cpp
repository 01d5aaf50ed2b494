/*
 * Chooses the format for an output path and passes the picture to the matching writer. One table
 * serves lookups by name and by extension; a single forced path, kept in static state, overrides
 * the extension. The write functions and the path tests all go through OutputFormatOfPath, so they
 * agree as long as the forced choice does not change between calls.
 */
#include "image/output_format.h"

#include <string.h>

#include "image/bmp_writer.h"
#include "image/format_table.h"
#include "image/png_writer.h"
#include "image/radiance_writer.h"

static const OutputFormatRow kOutputFormats[] = {
    {OutputBmp, "bmp", {"bmp", nullptr}},      {OutputPng, "png", {"png", nullptr}},
    {OutputRadiance, "hdr", {"hdr", "pic"}}, {OutputExr, "exr", {"exr", nullptr}},
    {OutputDds, "dds", {"dds", nullptr}},      {OutputPam, "pam", {"pam", nullptr}},
};

int OutputFormatRowCount(void) { return (int)(sizeof kOutputFormats / sizeof kOutputFormats[0]); }

// The index is not checked: it must lie from 0 to OutputFormatRowCount() - 1.
const OutputFormatRow& OutputFormatRowAt(int index) { return kOutputFormats[index]; }

const OutputFormatRow* OutputFormatRowNamed(const char* name)
{
    for (const OutputFormatRow& row : kOutputFormats) {
        if (SameTextIgnoringCase(name, row.name)) return &row;
        for (const char* extension : row.extensions)
            if (extension && SameTextIgnoringCase(name, extension)) return &row;
    }
    return nullptr;
}

const OutputFormatRow* OutputFormatRowOfPath(const char* path)
{
    if (!path) return nullptr;
    char extension[8];
    ExtensionOf(path, extension, sizeof extension);
    if (!extension[0]) return nullptr;
    for (const OutputFormatRow& row : kOutputFormats)
        for (const char* known : row.extensions)
            if (known && SameTextIgnoringCase(extension, known)) return &row;
    return nullptr;
}

// The one choice by name in force: a path of the caller's, compared by its text.
static const char* forcedPath = nullptr;
static OutputFormat forcedFormat = OutputBmp;

void ForceOutputFormat(const char* path, OutputFormat format)
{
    // Only the pointer is kept, so the caller's text must outlive the choice and stay unchanged.
    forcedPath = path;
    forcedFormat = format;
}

OutputFormat OutputFormatOfPath(const char* path)
{
    // The text must match exactly: forcing "a.png" does not cover "./a.png". The forced format is
    // returned as it is, DDS and PAM included.
    if (path && forcedPath && strcmp(path, forcedPath) == 0) return forcedFormat;
    const OutputFormatRow* row = OutputFormatRowOfPath(path);
    if (!row) return OutputBmp;
    // DDS and PAM have rows in the table, yet their extensions alone do not select them here:
    // "sky.dds" gives BMP unless forced.
    switch (row->format) {
    case OutputPng:
    case OutputRadiance:
    case OutputExr: return row->format;
    default: return OutputBmp;
    }
}

int IsHdrOutputPath(const char* path)
{
    OutputFormat format = OutputFormatOfPath(path);
    return format == OutputRadiance || format == OutputExr;
}

int IsPngPath(const char* path) { return OutputFormatOfPath(path) == OutputPng; }

int WriteOutputFile(const char* path, HBITMAP bitmap, Failure* failure)
{
    // Whatever is not PNG becomes BMP, even a path named ".exr"; IsHdrOutputPath tells beforehand
    // which paths belong to WriteHdrOutputFile.
    return IsPngPath(path) ? WritePngBitmap(path, bitmap, failure) : WriteBmpFile(path, bitmap, failure);
}

int WriteHdrOutputFile(const char* path, const FloatImage& image, ExrPrecision precision, Failure* failure)
{
    // Only EXR uses precision; any other format, BMP and PNG included, is written as Radiance.
    if (OutputFormatOfPath(path) == OutputExr) return WriteExrFile(path, image, precision, failure);
    return WriteRadianceFile(path, image, failure);
}
