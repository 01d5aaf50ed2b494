// The command line in UTF-8 on every platform, so that a file name typed
// there reaches the file calls whole.
#pragma once

#if defined(_WIN32)
// Replaces argc and argv by the process's command line in UTF-8 (the system
// keeps it in UTF-16; the C library's copy is in the ANSI code page, which
// drops what that code page lacks where the manifest's UTF-8 is ignored),
// and has a console show the program's UTF-8 output until the program ends.
// Out of memory, both stay as they were.
void TakeUtf8CommandLine(int* argc, char*** argv);
#else
// POSIX hands programs their arguments' bytes as they were given.
inline void TakeUtf8CommandLine(int*, char***) {}
#endif
