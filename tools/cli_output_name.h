// Where lumivex-cli writes and in which format: the extension of the name
// decides, or --format, or a "NAME:" before the name as ImageMagick takes it;
// "-" is the standard output, which has no extension to go by.
#pragma once

#include "image/output_format.h"

struct OutputTarget {
    const char* path;       // what the writers are given: the name, or the standard output's
    const char* shownName;  // the name in messages: as given, or "the standard output"
    const OutputFormatRow* format;
    int standardOutput;
};

// The formats one kind of output can be written in.
struct OutputFormats {
    const OutputFormat* formats;
    int count;
};

// Reads -o's value (given) and --format's (formatName, null when not given)
// for an output written in one of accepted (the first the default of a
// device or a FIFO, whose name says nothing). 0 when the target is known, the
// format forced on its path (ForceOutputFormat); otherwise 2 after the
// one-line message naming the known formats. command names the --help to try.
[[nodiscard]] int ChooseOutputTarget(const char* command, const char* given, const char* formatName,
                                     OutputFormats accepted, OutputTarget* target);

// "bmp, png, hdr, pic, exr": the extensions of the accepted formats, as
// messages and help texts list them, into text of size bytes.
void ListOutputExtensions(OutputFormats accepted, char* text, size_t size);
