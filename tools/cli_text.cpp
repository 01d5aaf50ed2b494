#include "tools/cli_text.h"

#include <string.h>

void PutEscaped(FILE* out, const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        switch (*p) {
        case '\n': fputs("\\n", out); break;
        case '\t': fputs("\\t", out); break;
        case '\r': fputs("\\r", out); break;
        case '\\': fputs("\\\\", out); break;
        default:
            if (*p < 32 || *p == 127)
                fprintf(out, "\\x%02x", *p);
            else
                fputc(*p, out);
        }
    }
}

void ReportPath(const char* before, const char* path, const char* cause)
{
    fputs("lumivex-cli: ", stderr);
    fputs(before, stderr);
    PutEscaped(stderr, path);
    if (cause) fprintf(stderr, ": %s", cause);
    fputc('\n', stderr);
}

void PutWrapped(const char* text, int width)
{
    int column = 0;
    while (*text) {
        size_t word = strcspn(text, " ");
        if (column > 0 && column + 1 + (int)word > width) {
            fputc('\n', stdout);
            column = 0;
        } else if (column > 0) {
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
