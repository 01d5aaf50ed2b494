// lumivex-cli's progress line: on a terminal, for work that takes more than
// about a second, one line on standard error rewritten in place.
#pragma once

// Listens to render's progress reports and shows them, unless quiet or
// standard error is no terminal. The line appears only after a second, so a
// quick run prints nothing.
void ShowProgressOnTerminal(int quiet);
// Stops listening and clears the line, so the messages after it start on a
// clean line.
void EndProgress(void);
// Clears the line for good before a message: called by every message
// printer, from any thread.
void SilenceProgress(void);
