// The Generate driver: loads the faces, makes sure the output window exists,
// writes the file and, on the first generation, runs the preview loop.
#include "app/generate_output.h"

#include <stdio.h>

#include "app/app_settings.h"
#include "app/message_box.h"
#include "app/output_window.h"
#include "app/preview_pacing.h"
#include "render/face_set.h"
#include "render/generation.h"
#include "render/output_context.h"
#include "render/render_pass.h"
#include "render/render_to_file.h"

struct FaceSource {
    DialogFace dialogFace;  // where its path sits in facePaths
    const char* failure;    // shown with the path and the cause when its load fails
};

// In CubeFace order: Back, Front, Left, Right, Bottom, Top.
static const FaceSource faceSources[6] = {
    {DialogBack, "Could not load back bitmap:\n%s\n%s"},
    {DialogFront, "Could not load front bitmap:\n%s\n%s"},
    {DialogLeft, "Could not load left bitmap:\n%s\n%s"},
    {DialogRight, "Could not load right bitmap:\n%s\n%s"},
    {DialogBottom, "Could not load bottom bitmap:\n%s\n%s"},
    {DialogTop, "Could not load top bitmap:\n%s\n%s"},
};

// A file that could not be written is said so, with the system's reason on a
// line of its own; the preview goes on all the same. A frame that could not
// be captured for want of memory is no write failure and is not called one.
static void RenderAndReport(void)
{
    Failure failure = {};
    if (RenderToFile(appSettings->outputPath, &failure)) return;
    char text[512];
    if (failure.code == FailureCaptureNoMemory)
        snprintf(text, sizeof text, "Not enough memory to capture the output:\n%s", appSettings->outputPath);
    else
        snprintf(text, sizeof text, "Could not write output file:\n%s\n%s", appSettings->outputPath,
                 FailureText(failure).text);
    ShowMessage(text, "Error", MB_ICONWARNING);
}

// Runs every message of the thread, the dialog's included, rendering paced frames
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
    StartPreviewPacing();
    while (message.message != WM_QUIT) {
        BOOL taken = appActive ? PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)
                               : GetMessageA(&message, nullptr, 0, 0);
        if (taken && message.message != WM_QUIT) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (!taken) {
            RenderWhenFrameDue();
        }
    }
}

// The first face that failed, with its path and why; or, when every load succeeded
// but a record has no pixels, the message for that.
static void ReportFaceFailure(const FaceSetFailure& failure)
{
    if (failure.face == NoFaceFailed) {
        ShowMessage("One or more bitmaps failed to load.\n", "Error", MB_ICONWARNING);
        return;
    }
    const FaceSource& source = faceSources[failure.face];
    char text[512];
    snprintf(text, sizeof text, source.failure, appSettings->facePaths[source.dialogFace],
             FailureText(failure.cause).text);
    ShowMessage(text, "Error", MB_ICONWARNING);
}

int GenerateOutput(HWND parent)
{
    const char* facePaths[6];
    for (int face = 0; face < 6; ++face) facePaths[face] = appSettings->facePaths[faceSources[face].dialogFace];
    FaceSetFailure failure;
    if (!LoadFaceSet(facePaths, generation.settings.threads, &failure)) {
        ReportFaceFailure(failure);
        return 0;
    }
    if (generation.glReady == 1) {
        FitWindowToOutput();
        UpdateWindowTitle();
        RenderAndReport();
        return 1;
    }
    if (!CreateOutputWindow(parent)) return 0;
    RenderAndReport();
    RunPreviewLoop();
    HWND window = generation.outputWindow.windowHandle;
    if (window != nullptr) {
        DestroyWindow(window);
        SetOutputSurface(nullptr, generation.outputWindow.deviceContext);
    }
    return 1;
}
