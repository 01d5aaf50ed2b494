#include "platform/utf8_command_line.h"

#include <stdlib.h>
#include <string.h>

#include "platform/win32/wide_path.h"

#include <shellapi.h>

static UINT consoleCodePage;  // the console's own, given back at exit

static void RestoreConsoleCodePage(void)
{
    SetConsoleOutputCP(consoleCodePage);
}

// Output to a pipe or a file is the program's bytes as they are; a console
// reads them in its output code page, which is the OEM one unless told.
static void ConsoleSpeaksUtf8(void)
{
    DWORD mode = 0;
    int console = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) ||
                  GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
    UINT current = GetConsoleOutputCP();
    if (!console || current == 0 || current == CP_UTF8) return;
    if (!SetConsoleOutputCP(CP_UTF8)) return;
    consoleCodePage = current;
    atexit(RestoreConsoleCodePage);
}

// The arguments live as long as the process, in one allocation.
void TakeUtf8CommandLine(int* argc, char*** argv)
{
    ConsoleSpeaksUtf8();
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide || count < 1) return;
    char** narrow = static_cast<char**>(calloc((size_t)count + 1, sizeof(char*)));
    int done = narrow != nullptr;
    for (int i = 0; done && i < count; ++i) done = (narrow[i] = NarrowText(wide[i])) != nullptr;
    LocalFree(wide);
    if (!done) {
        for (int i = 0; narrow && i < count; ++i) free(narrow[i]);
        free(narrow);
        return;
    }
    *argc = count;
    *argv = narrow;
}
