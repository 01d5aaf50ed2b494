// The one record of user settings, alive from start-up to the end of the
// main dialog; every other part reaches it through appSettings.
#pragma once

#include <stdint.h>

#include "platform/win32_api.h"

struct AppSettings {
    int32_t fillCorners;
    int32_t tessellation;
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

// Dialog order of facePaths.
enum DialogFace { DialogFront = 0, DialogBack, DialogLeft, DialogRight, DialogTop, DialogBottom };

extern HINSTANCE appInstance;
extern char startupDir[256];
extern AppSettings* appSettings;
