#include "tools/cli_output_name.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "image/format_table.h"
#include "platform/atomic_file.h"
#include "tools/cli_options.h"
#include "tools/cli_text.h"

// A device, a FIFO, or another name of the standard output (/dev/stdout
// when it is redirected to a file): a target whose name says nothing of it.
static int IsDeviceOrFifo(const char* path)
{
    struct stat info, standardOutput;
    if (stat(path, &info) != 0) return 0;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return 1;
    return fstat(fileno(stdout), &standardOutput) == 0 && info.st_dev == standardOutput.st_dev &&
           info.st_ino == standardOutput.st_ino;
}

static int Accepts(OutputFormats accepted, const OutputFormatRow* row)
{
    for (int i = 0; row && i < accepted.count; ++i)
        if (accepted.formats[i] == row->format) return 1;
    return 0;
}

void ListOutputExtensions(OutputFormats accepted, char* text, size_t size)
{
    size_t used = 0;
    text[0] = 0;
    for (int i = 0; i < OutputFormatRowCount(); ++i) {
        const OutputFormatRow& row = OutputFormatRowAt(i);
        if (!Accepts(accepted, &row)) continue;
        for (const char* extension : row.extensions) {
            if (!extension) continue;
            int length = snprintf(text + used, size - used, "%s%s", used ? ", " : "", extension);
            if (length < 0 || (size_t)length >= size - used) return;
            used += (size_t)length;
        }
    }
}

// "png:name": the format named before the colon, when it is one. A single
// letter is a Windows drive, never a format.
static const OutputFormatRow* FormatPrefix(const char* given, const char** rest)
{
    const char* colon = strchr(given, ':');
    if (!colon || colon - given < 2 || colon - given > 7) return nullptr;
    char name[8];
    memcpy(name, given, (size_t)(colon - given));
    name[colon - given] = 0;
    const OutputFormatRow* row = OutputFormatRowNamed(name);
    if (row) *rest = colon + 1;
    return row;
}

static const char* NotAccepted(const OutputFormatRow* row)
{
    static char why[64];
    snprintf(why, sizeof why, "%s is not a format this output is written in", row->name);
    return why;
}

// "lumivex-cli: NAME: WHY; the output formats are LIST. Try ...": 2.
static int Refuse(const char* command, const char* name, const char* why, OutputFormats accepted)
{
    char list[128];
    ListOutputExtensions(accepted, list, sizeof list);
    BeginMessage();
    if (name) {
        PutEscaped(stderr, name);
        fputs(": ", stderr);
    }
    fprintf(stderr, "%s; this output is written as %s (by the name's extension, or --format NAME). Try "
            "'lumivex-cli %s --help'.\n", why, list, command);
    return 2;
}

int ChooseOutputTarget(const char* command, const char* given, const char* formatName, OutputFormats accepted,
                       OutputTarget* target)
{
    *target = OutputTarget{given, given, nullptr, 0};
    const OutputFormatRow* forced = nullptr;
    if (formatName) {
        forced = OutputFormatRowNamed(formatName);
        if (!Accepts(accepted, forced)) {
            char list[128];
            ListOutputExtensions(accepted, list, sizeof list);
            BeginMessage();
            fprintf(stderr, "--format needs %s, got '", list);
            PutEscaped(stderr, formatName);
            fprintf(stderr, "'. Try 'lumivex-cli %s --help'.\n", command);
            return 2;
        }
    }
    const char* rest = given;
    if (const OutputFormatRow* prefixed = FormatPrefix(given, &rest)) {
        if (!Accepts(accepted, prefixed)) return Refuse(command, given, NotAccepted(prefixed), accepted);
        forced = prefixed;
        target->path = target->shownName = rest;
    }
    int stream = strcmp(target->path, "-") == 0;
    if (stream) {
        if (StandardOutputIsTerminal())
            return UsageError(command, "the standard output is a terminal, which shows no picture: send it "
                              "to a file or a pipe, or give -o FILE", nullptr);
        target->standardOutput = 1;
        target->path = StandardOutputPath();
        target->shownName = "the standard output";
    }
    const OutputFormatRow* row = forced ? forced : stream ? nullptr : OutputFormatRowOfPath(target->path);
    // The standard output, a device or a FIFO has no name to go by. An output
    // of one format needs none; a device or a FIFO (/dev/stdout included) is
    // written in the output's first format, as it was before the formats had
    // names; "-", new, asks for --format.
    int unnamed = stream || IsDeviceOrFifo(target->path);
    if (!row && unnamed && (accepted.count == 1 || !stream))
        for (int i = 0; i < OutputFormatRowCount(); ++i)
            if (OutputFormatRowAt(i).format == accepted.formats[0]) row = &OutputFormatRowAt(i);
    if (!row && stream) return Refuse(command, nullptr, "-o - (the standard output) has no extension", accepted);
    if (!row) {
        char extension[8];
        ExtensionOf(target->path, extension, sizeof extension);
        return Refuse(command, target->shownName,
                      extension[0] ? "no output format has that extension" : "no extension to tell its format",
                      accepted);
    }
    if (!Accepts(accepted, row)) return Refuse(command, target->shownName, NotAccepted(row), accepted);
    target->format = row;
    ForceOutputFormat(target->path, row->format);
    return 0;
}
