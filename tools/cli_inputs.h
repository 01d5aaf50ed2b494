// How lumivex-cli takes its input files: by their content, "-" for
// standard input.
#pragma once

// The name that stands for standard input.
extern const char kStandardInputName[];

// Every load from here on picks its decoder by the file's content and reads
// "-" from standard input; a file whose content is not what its name says is
// read by its content, with one line saying so on standard error.
void TakeInputsByContent(void);

// 1 when at most one of the count inputs (null ones skipped) is "-"; else 0
// after the cause was printed: standard input holds one picture.
[[nodiscard]] int AtMostOneStandardInput(const char* const* inputs, int count);
