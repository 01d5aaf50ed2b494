// The Generate driver: loads the faces, makes sure the output window exists,
// writes the file and, on the first generation, runs the preview loop.
#include "app/generate_output.h"

#include <stdio.h>

#include "app/app_settings.h"
#include "app/message_box.h"
#include "render/face_set.h"
#include "app/output_window.h"
#include "render/output_context.h"
#include "render/render_pass.h"

// A file that could not be written is said so; the preview goes on all the
// same. A frame that could not be captured for want of memory is no write
// failure and is not called one.
static void RenderAndReport(void)
{
    if (RenderToFile(appSettings->outputPath)) return;
    char text[320];
    snprintf(text, sizeof text,
             frameCaptured ? "Could not write output file:\n%s" : "Not enough memory to capture the output:\n%s",
             appSettings->outputPath);
    ShowMessage(text, "Error", MB_ICONWARNING);
}

// Runs every message of the thread, the dialog's included, rendering a frame
// whenever the queue is empty while this program is active, and waiting for
// messages while it is not. Ends with the quit message that the output
// window's destruction posts.
static void RunPreviewLoop(void)
{
    MSG message = {};
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    if (message.message == WM_QUIT) {
        // The window was closed already (from inside a message box): the quit
        // is this preview's, and left queued it would end the dialog's loop.
        PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        return;
    }
    while (message.message != WM_QUIT) {
        BOOL taken = appActive ? PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)
                               : GetMessageA(&message, nullptr, 0, 0);
        if (taken && message.message != WM_QUIT) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (!taken) {
            RenderPass();
        }
    }
}

int GenerateOutput(HWND parent)
{
    char failure[320];
    const char* facePaths[6];
    for (int face = 0; face < 6; ++face) facePaths[face] = appSettings->facePaths[face];
    Failure unloaded = {};
    if (!LoadFaceSet(facePaths, failure, sizeof failure, &unloaded)) {
        ShowMessage(failure, "Error", MB_ICONWARNING);
        return 0;
    }
    if (glReady == 1) {
        FitWindowToOutput();
        UpdateWindowTitle();
        RenderAndReport();
        return 1;
    }
    if (!CreateOutputWindow(parent)) return 0;
    RenderAndReport();
    RunPreviewLoop();
    if (outputWindow.windowHandle != nullptr) {
        DestroyWindow(outputWindow.windowHandle);
        outputWindow.windowHandle = nullptr;
    }
    return 1;
}
