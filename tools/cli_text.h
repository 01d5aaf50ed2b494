// How lumivex-cli words its messages: every line starts "lumivex-cli: ", and
// a file name is shown with its control characters escaped, so a hostile
// name cannot move the cursor or rewrite the terminal.
#pragma once

#include <stdio.h>

// Writes text with bytes below 32 and 127 as \n, \t, \r or \xNN, and "\" as "\\".
void PutEscaped(FILE* out, const char* text);
// "lumivex-cli: ", before, the escaped path, ": " and the cause when there
// is one, and a line end.
void ReportPath(const char* before, const char* path, const char* cause);
// Writes text to standard output broken at spaces into lines of at most
// width characters (a longer word stands on a line of its own), then a line end.
void PutWrapped(const char* text, int width);
