// lumivex-cli: the image and generation code of Lumivex for scripts and
// machines without a display.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <exception>
#include <new>

#include "platform/utf8_command_line.h"
#include "tools/cli_commands.h"
#include "tools/cli_inputs.h"
#include "tools/cli_text.h"

static void PrintUsage(FILE* out)
{
    fprintf(out,
            "usage: lumivex-cli decode INPUT OUTPUT.pam   (lumivex-cli decode --help)\n"
            "       lumivex-cli generate [options]     (lumivex-cli generate --help)\n"
            "       lumivex-cli --help | --version\n");
}

// Our own code throws nothing, but the GL driver is partly C++ and has been
// seen to let std::bad_alloc escape when memory runs out: that ends the run
// with its cause and exit 1 rather than an abort. The writer's temporary
// file is unnamed, so nothing half-written is left.
static void ReportEscapedException(void)
{
    const char* cause = "an internal error";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            cause = "out of memory";
        } catch (...) {
        }
    }
    const char prefix[] = "lumivex-cli: stopped: ";
    if (write(2, prefix, sizeof prefix - 1) < 0 || write(2, cause, strlen(cause)) < 0 || write(2, "\n", 1) < 0) {
    }
    _exit(1);
}

int main(int argc, char** argv)
{
    std::set_terminate(ReportEscapedException);
    TakeUtf8CommandLine(&argc, &argv);
    TakeInputsByContent();
    if (argc < 2) {
        fputs("lumivex-cli: no command given. Try 'lumivex-cli --help'.\n", stderr);
        return 2;
    }
    const char* command = argv[1];
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0) {
        printf("lumivex-cli turns six cube-face images into a sphere map, without a display.\n\n");
        PrintUsage(stdout);
        printf("\ndecode    reads one face image and writes it as a PAM file (RGB_ALPHA, top row first)\n"
               "generate  renders the sphere map of six faces (or a panorama, a cross, a cube map, a light\n"
               "          probe) into a BMP, PNG, Radiance, OpenEXR or DDS file, by the output's extension\n");
        return 0;
    }
    if (strcmp(command, "--version") == 0) {
        printf("lumivex-cli %s\n", LUMIVEX_VERSION);
        return 0;
    }
    if (strcmp(command, "decode") == 0) return RunDecode(argc - 2, argv + 2);
    if (strcmp(command, "generate") == 0) return RunGenerate(argc - 2, argv + 2);
    fputs("lumivex-cli: unknown command '", stderr);
    PutEscaped(stderr, command);
    fputs("'. Try 'lumivex-cli --help'.\n", stderr);
    return 2;
}
