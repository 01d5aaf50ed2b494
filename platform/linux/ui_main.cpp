// The program's entry point on Linux: --help and --version answer without a
// display; otherwise the display first, then WinMain as Windows would call
// it. Other arguments (the files a file manager hands over through the
// desktop entry's %F) are ignored: the faces are named in the dialog.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/linux/ui_windows.h"

static const char helpText[] =
    "usage: lumivex [--help | --version]\n"
    "Opens the Lumivex dialog, which turns six cube-face images into one sphere map\n"
    "with a live preview. Files named on the command line are ignored: name the\n"
    "faces in the dialog, drop them on it or press Autoload.\n"
    "For scripts and machines without a display: lumivex-cli --help.\n";

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            fputs(helpText, stdout);
            return fflush(stdout) == 0 ? 0 : 1;
        }
        if (strcmp(argv[i], "--version") == 0) {
            printf("lumivex %s\n", LUMIVEX_VERSION);
            return fflush(stdout) == 0 ? 0 : 1;
        }
    }
    if (!UiOpenDisplay()) {
        const char* name = getenv("DISPLAY");
        fprintf(stderr, "lumivex: cannot open the X display \"%s\"\n", name ? name : "");
        return 1;
    }
    char commandLine[1] = {0};
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
}
