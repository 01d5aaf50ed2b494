// How lumivex-cli words its messages: every line starts "lumivex-cli: ", and
// a file name is shown with its control characters escaped, so a hostile
// name cannot move the cursor or rewrite the terminal.
#pragma once

#include <stdio.h>

// Writes text with bytes below 32 and 127 as \n, \t, \r or \xNN; everything
// else, a Windows path's backslashes included, as it is.
void PutEscaped(FILE* out, const char* text);
// The same for the first length bytes of text.
void PutEscapedPart(FILE* out, const char* text, size_t length);
// Starts a message line with "lumivex-cli: ", the progress line cleared first.
void BeginMessage(void);
// "lumivex-cli: ", before, the escaped path, ": " and the cause when there
// is one, and a line end.
void ReportPath(const char* before, const char* path, const char* cause);
// "lumivex-cli: ", before, the escaped path, then format's text and a line end.
void ReportPathLine(const char* before, const char* path, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
// Writes text to standard output broken at spaces into lines of at most
// width characters (a longer word stands on a line of its own), then a line end.
void PutWrapped(const char* text, int width);
// The same from column (the cursor's, already written), the lines after the
// first indented to indent.
void PutWrappedFrom(const char* text, int column, int indent, int width);
