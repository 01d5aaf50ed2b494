// The output window's state set up on an off-screen surface instead of a
// window: the same pixel-format request, GL context and fixed GL state, so
// RenderToFile gives the same frame without a display (lumivex-cli, tests).
#pragma once

#include <stddef.h>
#include <stdint.h>

// 1 when outputWindow holds a current context on a width x height surface
// and glReady is 1; 0 with the failing step's message otherwise (the face
// set is then released, as a failed output window releases it). The faces
// may be loaded before or after.
int OpenHeadlessOutput(int32_t width, int32_t height, char* message, size_t messageSize);
// Gives the surface a new size and the viewport with it; 1 or 0.
int ResizeHeadlessOutput(int32_t width, int32_t height);
// Releases the face set (textures included), the context and the surface.
void CloseHeadlessOutput(void);
