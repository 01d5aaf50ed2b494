// The program's entry point on Linux: the display first, then WinMain as
// Windows would call it. No command line is read.
#include <stdio.h>
#include <stdlib.h>

#include "platform/linux/ui_windows.h"

int main(void)
{
    if (!UiOpenDisplay()) {
        const char* name = getenv("DISPLAY");
        fprintf(stderr, "lumivex: cannot open the X display \"%s\"\n", name ? name : "");
        return 1;
    }
    char commandLine[1] = {0};
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
}
