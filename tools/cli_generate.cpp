#include <stdio.h>

#include "tools/cli_commands.h"

// Placeholder until the renderer lands.
int RunGenerate(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    fprintf(stderr, "lumivex-cli: generate is not available in this build\n");
    return 1;
}
