// One generation as render/ holds it: the prepared faces and their textures,
// the output surface the GL pass draws into, and the settings it is drawn
// with. Everyone reads it through generation; only render/'s own functions
// change it (the programs hand it what they have: settings, paths, faces,
// their window).
#pragma once

#include <stdint.h>

#include "image/image_record.h"
#include "platform/win32_api.h"
#include "render/render_settings.h"

// The output surface, window or off-screen, with its device context and GL
// context: null handles while there is none.
struct OutputWindow {
    HWND windowHandle;
    HDC deviceContext;
    HGLRC glContext;
    int32_t viewportWidth;
    int32_t viewportHeight;
};

struct Generation {
    ImageRecord faceImages[6];  // indexed by CubeFace, prepared for the pass
    uint32_t faceTextures[6];   // GL texture names, 0 for none
    int32_t glReady;            // 1 while the output surface's GL context exists
    OutputWindow outputWindow;
    RenderSettings settings;  // what the next frame is drawn with
};

extern const Generation& generation;

// The settings of every frame from now on: a preview redraws with them at
// its next frame.
void SetRenderSettings(const RenderSettings& settings);
