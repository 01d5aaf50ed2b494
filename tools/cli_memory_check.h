// lumivex-cli's memory check of a generation: its inputs probed from their
// headers, its output sized, the sum held against the limit, before any
// picture is loaded.
#pragma once

#include <stdint.h>

#include "render/generation_memory.h"

struct GenerationInputs {
    const char* paths[6];  // the six faces, or the one picture in paths[0]
    int count;
    InputPictureUse use;
    const char* what;  // the inputs as the refusal names them ("the six faces")
    int linearLight;   // loaded as floats
    int gl;            // uploaded to the GL as textures as well
};

// The bytes the inputs hold at their peak and the face side they give (a
// quarter of a panorama's or a probe's width); 0 when a file cannot be
// probed, which its load will then report as it always has.
[[nodiscard]] int ProbeGenerationInputs(const GenerationInputs& inputs, uint64_t* bytes, int32_t* faceSide);

// 1 when the inputs and the output fit the limit; 0 after saying why on
// standard error, with the figures.
[[nodiscard]] int GenerationFitsOrSay(const GenerationInputs& inputs, uint64_t inputBytes, uint64_t outputBytes);

// "4G", "512M", "1.5GiB", "800000000": bytes, 1024-based; 0 when not a size
// of at least 1 MiB.
[[nodiscard]] int ReadMemorySize(const char* text, uint64_t* bytes);
