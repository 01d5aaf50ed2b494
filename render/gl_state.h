// The fixed GL state of the output surface's context, its viewport, and the
// six face textures.
#pragma once

#include <stdint.h>

// Sets the fixed state once on a fresh context; always 1.
[[nodiscard]] int Init_GL(void);
// The viewport and default matrices of a width x height surface; a size of 0
// (a minimised window) keeps the last one.
void ResizeViewport(int32_t width, int32_t height);
// The six textures from the prepared faces; always 1.
[[nodiscard]] int UploadFaceTextures(void);
