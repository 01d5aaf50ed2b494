/*
 * Prints the tool's messages to standard error and wrapped text to standard output. Both report
 * functions end in ReportPathLine, which writes prefix, escaped path and formatted tail in that
 * order.
 */
#include "tools/cli_text.h"

#include <stdarg.h>
#include <string.h>

#include "tools/cli_progress.h"

void PutEscaped(FILE* out, const char* text) { PutEscapedPart(out, text, text ? strlen(text) : 0); }

void PutEscapedPart(FILE* out, const char* text, size_t length)
{
    // Bytes are compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be
    // negative and pass the below-32 test, but here it is 195 and goes out unchanged.
    const unsigned char* end = reinterpret_cast<const unsigned char*>(text) + length;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && p < end; ++p) {
        switch (*p) {
        case '\n': fputs("\\n", out); break;
        case '\t': fputs("\\t", out); break;
        case '\r': fputs("\\r", out); break;
        default:
            if (*p < 32 || *p == 127)
                fprintf(out, "\\x%02x", *p);
            else
                fputc(*p, out);
        }
    }
}

void BeginMessage(void)
{
    SilenceProgress();
    fputs("lumivex-cli: ", stderr);
}

void ReportPath(const char* before, const char* path, const char* cause)
{
    // The cause is an argument to %s, not the format itself, so a percent sign in it prints
    // literally.
    if (cause)
        ReportPathLine(before, path, ": %s", cause);
    else
        ReportPathLine(before, path, "%s", "");
}

void ReportPathLine(const char* before, const char* path, const char* format, ...)
{
    BeginMessage();
    fputs(before, stderr);
    PutEscaped(stderr, path);
    va_list rest;
    va_start(rest, format);
    vfprintf(stderr, format, rest);
    va_end(rest);
    fputc('\n', stderr);
}

void PutWrapped(const char* text, int width) { PutWrappedFrom(text, 0, 0, width); }

void PutWrappedFrom(const char* text, int column, int indent, int width)
{
    int start = column;
    while (*text) {
        size_t word = strcspn(text, " ");
        // A break needs a word already on the line, so an overlong word cannot cause an endless
        // run of breaks. For "hello world" at width 10, 5 + 1 + 5 = 11 breaks; width 11 does not.
        if (column > start && column + 1 + (int)word > width) {
            printf("\n%*s", indent, "");
            column = start = indent;
        } else if (column > start) {
            fputc(' ', stdout);
            ++column;
        }
        fwrite(text, 1, word, stdout);
        column += (int)word;
        text += word;
        while (*text == ' ') ++text;
    }
    fputc('\n', stdout);
}
