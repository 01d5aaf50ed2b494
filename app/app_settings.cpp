/*
 * Holds the shared settings globals and builds the record's defaults. The constructor reads
 * startupDir, so that must be filled before an AppSettings is created; HandSettingsToRender later
 * copies the drawing options from the live record.
 */
#include "app/app_settings.h"

#include <string.h>

#include "render/generation.h"

HINSTANCE appInstance = nullptr;
char startupDir[256] = {0};
AppSettings* appSettings = nullptr;

static void CopyText(char (&field)[256], const char* text)
{
    size_t length = strnlen(text, sizeof field - 1);
    memcpy(field, text, length);
    field[length] = 0;
}

AppSettings::AppSettings()
{
    // Must come before the assignments, which it would wipe; displayDepth gets no other value
    // here.
    memset(static_cast<void*>(this), 0, sizeof *this);
    fillCorners = defaultRenderSettings.fillCorners;
    tessellation = defaultRenderSettings.tessellation;
    outputWidth = defaultRenderSettings.width;
    outputHeight = defaultRenderSettings.height;
    CopyText(saveDir, startupDir);
    CopyText(faceDir, startupDir);
    CopyText(autoloadDir, startupDir);
    CopyText(autoloadName, "Untitled");
    for (char(&path)[256] : facePaths) CopyText(path, "Untitled");
    // Cut to the field, the default would name some other file: a folder too
    // long for it leaves Save To empty instead.
    static const char defaultName[] = "Untitled.bmp";
    // sizeof counts the terminator, 13 bytes in all, so a folder of up to 243 characters fits.
    if (strlen(startupDir) + sizeof defaultName <= sizeof outputPath) {
        CopyText(outputPath, startupDir);
        strcat(outputPath, defaultName);
    }
}

void HandSettingsToRender(void)
{
    // Members not set below keep their defaults.
    RenderSettings settings = defaultRenderSettings;
    settings.fillCorners = appSettings->fillCorners;
    settings.tessellation = appSettings->tessellation;
    settings.width = appSettings->outputWidth;
    settings.height = appSettings->outputHeight;
    SetRenderSettings(settings);
}
