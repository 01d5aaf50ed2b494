/*
 * Sets up loading so that content decides the decoder and "-" means standard input, and refuses a
 * second "-" among the inputs.
 */
#include "tools/cli_inputs.h"

#include <stdio.h>
#include <string.h>

#include "image/load_image_file.h"
#include "platform/file_read.h"
#include "tools/cli_text.h"

const char kStandardInputName[] = "-";

// "lumivex-cli: sky.bmp is a PNG file; read as PNG", the path escaped.
static void TellMismatch(const char* path, const ImageFormat& byName, const ImageFormat& byContent)
{
    (void)byName;
    // Goes by the first letter alone, capitals only: EXR gets "an", PNG gets "a".
    const char* article = strchr("AEIOU", byContent.name[0]) ? "an" : "a";
    fputs("lumivex-cli: ", stderr);
    PutEscaped(stderr, path);
    fprintf(stderr, " is %s %s file; read as %s\n", article, byContent.name, byContent.name);
}

void TakeInputsByContent(void)
{
    ServeStandardInputAs(kStandardInputName);
    ChooseFormatsByContent(1, TellMismatch);
}

int AtMostOneStandardInput(const char* const* inputs, int count)
{
    int seen = 0;
    // The null test guards strcmp. Inputs "-", null, "-" count to 2 and are refused.
    for (int i = 0; i < count; ++i) seen += inputs[i] && strcmp(inputs[i], kStandardInputName) == 0;
    if (seen <= 1) return 1;
    fprintf(stderr, "lumivex-cli: only one input may be '-' (standard input holds one picture)\n");
    return 0;
}
