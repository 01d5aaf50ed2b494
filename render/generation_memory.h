// The memory one generation may take, and what it needs: the pictures it
// loads and prepares, what decoding them holds beside them, and the output
// it draws, added up from the files' headers before anything picture-sized
// is allocated. A run that cannot fit is refused at once with its figures,
// rather than failing half way or driving the machine into swap.
#pragma once

#include <stdint.h>

#include "image/image_probe.h"
#include "platform/failure.h"

// How a single-file input becomes the six faces (or stays one picture).
enum InputPictureUse {
    PictureIsAFace,      // one of six face files
    PictureIsALayout,    // a cross or a strip, cut into six faces
    PictureIsACubeMap,   // a DDS cube map (its probe's size: the six faces side by side)
    PictureIsDrawnWhole  // a panorama or a probe, drawn from as it is
};

// The bytes one input holds at its peak: its picture (4 bytes a pixel, or in
// linear light the 8-bit record beside 12 bytes of floats), the faces cut
// from it, and its decoding's extra bytes.
[[nodiscard]] uint64_t InputPictureBytes(const ImageProbe& probe, InputPictureUse use, int linearLight);

// The bytes an output of width x height pixels holds while it is drawn and
// written, by how it is written.
enum OutputPictureKind {
    OutputStreamedPicture,  // rows drawn a few strips at a time into the file (BMP, PNG, Radiance)
    OutputBgraPicture,      // 32-bit pixels held whole (the DDS cube map)
    OutputFloatPicture,     // linear light coded whole in memory (OpenEXR)
    OutputGlPicture         // drawn by the GL: the surface, read-back and bitmap
};
// threads as RenderSettings::threads (the streamed writer's strips).
[[nodiscard]] uint64_t OutputPictureBytes(int64_t width, int64_t height, OutputPictureKind kind, int32_t threads);

// The most a generation may take: the float pictures' budget
// (image/float_budget.h: the limit set for the process, or else three
// quarters of the machine's memory), and at most three quarters of the
// address space a limit leaves the process.
[[nodiscard]] uint64_t GenerationMemoryLimit(void);
// Sets the limit for the rest of the process (lumivex-cli --max-memory),
// also for the float pictures' own budget; 0 restores the default.
void SetGenerationMemoryLimit(uint64_t bytes);

// 1 when the inputs and the output fit the limit together; 0 with
// FailureOverMemoryLimit and the figures, what naming the inputs ("the six
// faces").
[[nodiscard]] int GenerationFitsMemory(const char* what, uint64_t inputBytes, uint64_t outputBytes,
                                       Failure* failure);
