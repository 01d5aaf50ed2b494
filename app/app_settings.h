// The one record of user settings, alive from start-up to the end of the
// main dialog; every other part reaches it through appSettings.
#pragma once

#include <stdint.h>

#include "image/face_set_names.h"  // DialogFace, the order of facePaths
#include "platform/win32_api.h"
#include "render/render_options.h"

// fillCorners and tessellation, the first two settings, are the render
// pass's options: renderOptions points at this record while it lives.
struct AppSettings : RenderOptions {
    int32_t displayDepth;
    int32_t outputWidth;
    int32_t outputHeight;
    char outputPath[256];
    char saveDir[256];
    char faceDir[256];
    char autoloadDir[256];
    char autoloadName[256];
    char facePaths[6][256];  // dialog order: Front, Back, Left, Right, Top, Bottom

    AppSettings();
};

extern HINSTANCE appInstance;    // the module, for its resources and window class
extern char startupDir[256];     // the program's own folder, with its separator
extern AppSettings* appSettings; // the live record from WinMain's start to the dialog's end
