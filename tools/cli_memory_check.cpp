/*
 * Estimates what a generation will hold before pictures are loaded, and reads the limit given by
 * --max-memory. ProbeGenerationInputs yields the input bytes and a face side; GenerationFitsOrSay
 * takes those bytes with the output's and prints the refusal.
 */
#include "tools/cli_memory_check.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "image/cube_layout.h"
#include "image/image_probe.h"

int ProbeGenerationInputs(const GenerationInputs& inputs, uint64_t* bytes, int32_t* faceSide)
{
    *bytes = 0;
    *faceSide = 1;
    for (int i = 0; i < inputs.count; ++i) {
        ImageProbe probe;
        Failure ignored = {};
        // On failure bytes holds only the sum so far, so neither result should be used.
        if (!ProbeImageFile(inputs.paths[i], &probe, &ignored)) return 0;
        uint64_t held = InputPictureBytes(probe, inputs.use, inputs.linearLight);
        // The GL keeps a copy of every face as a texture.
        if (inputs.gl) held += (uint64_t)probe.width * (uint64_t)probe.height * 4;
        *bytes += held;
        int32_t side = probe.width;
        if (inputs.use == PictureIsACubeMap) side = probe.width / 6;
        if (inputs.use == PictureIsDrawnWhole) side = probe.width / 4;
        int32_t columns = 1, rows = 1;
        if (inputs.use == PictureIsALayout &&
            CubeLayoutGrid(CubeLayoutOfSize(probe.width, probe.height), &columns, &rows))
            side = probe.width / columns;
        // Only the first picture sets the side, kept at 1 or more: a panorama 2 wide gives 2 / 4 =
        // 0, hence 1.
        if (i == 0) *faceSide = side > 0 ? side : 1;
    }
    return 1;
}

int GenerationFitsOrSay(const GenerationInputs& inputs, uint64_t inputBytes, uint64_t outputBytes)
{
    Failure failure = {};
    if (GenerationFitsMemory(inputs.what, inputBytes, outputBytes, &failure)) return 1;
    fprintf(stderr, "lumivex-cli: %s (--max-memory sets the limit)\n", FailureText(failure).text);
    return 0;
}

int ReadMemorySize(const char* text, uint64_t* bytes)
{
    if (!text || !*text) return 0;
    char* end = nullptr;
    double value = strtod(text, &end);
    // The negated test refuses NaN along with zero and negatives.
    if (end == text || !(value > 0)) return 0;
    double unit = 1;
    switch (*end) {
    case 'K': case 'k': unit = 1024.0; ++end; break;
    case 'M': case 'm': unit = 1024.0 * 1024; ++end; break;
    case 'G': case 'g': unit = 1024.0 * 1024 * 1024; ++end; break;
    case 'T': case 't': unit = 1024.0 * 1024 * 1024 * 1024; ++end; break;
    default: break;
    }
    // B or iB counts only after a unit letter: 1.5GiB is 1.5 x 1073741824 = 1610612736 bytes.
    if (unit > 1 && (strcmp(end, "iB") == 0 || strcmp(end, "B") == 0)) end += strlen(end);
    if (*end) return 0;
    double total = value * unit;
    // The upper bound keeps the conversion within 64 bits and refuses infinity.
    if (total < 1024.0 * 1024 || total > 9.0e18) return 0;
    *bytes = (uint64_t)total;
    return 1;
}
