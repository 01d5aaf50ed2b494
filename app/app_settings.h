// The one record of user settings, alive from start-up to the end of the
// main dialog; every other part reaches it through appSettings.
#pragma once

#include <stdint.h>

#include "platform/win32_api.h"

// The order in which the dialog lists the faces (controls, pickers) and
// keeps their paths in facePaths. Render speaks CubeFace; only the
// Generate driver turns one into the other.
enum DialogFace { DialogFront = 0, DialogBack, DialogLeft, DialogRight, DialogTop, DialogBottom };

struct AppSettings {
    int32_t fillCorners;  // the first five start from render's defaultRenderSettings
    int32_t tessellation;
    int32_t displayDepth;
    int32_t outputWidth;
    int32_t outputHeight;
    char outputPath[256];
    char saveDir[256];
    char faceDir[256];
    char autoloadDir[256];
    char autoloadName[256];
    char facePaths[6][256];  // DialogFace order: Front, Back, Left, Right, Top, Bottom

    AppSettings();
};

extern HINSTANCE appInstance;    // the module, for its resources and window class
extern char startupDir[256];     // the program's own folder, with its separator
extern AppSettings* appSettings; // the live record from WinMain's start to the dialog's end

// Hands the settings render draws with (fillCorners, tessellation and the
// output size) to render; called wherever they change, so that an open
// preview shows a change at its next frame.
void HandSettingsToRender(void);
