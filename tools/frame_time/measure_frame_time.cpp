// lumivex-frame-time: how long one preview frame takes at growing
// tessellation counts, headless, with the sample faces; the measurement
// behind MaxTessellation.
//
// usage: lumivex-frame-time SAMPLE_FACE [SIZE [COUNT...]]
//   e.g. lumivex-frame-time samples/sky_FR.tga 4096 150 500 1000 1200 1500
#include "platform/win32_api.h"  // before GL/gl.h
#include <GL/gl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "image/face_set_names.h"
#include "platform/path_separator.h"
#include "render/face_set.h"
#include "render/gl_state.h"
#include "render/headless_output.h"
#include "render/generation.h"
#include "render/render_pass.h"
#include "render/render_settings.h"

static double Seconds(void)
{
    // The monotonic clock is unaffected by changes to the system time; its value means something
    // only as a difference between two calls.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Serves as FindFaceSet's file test. It opens for reading, so a file that cannot be read counts as
// absent.
static int Exists(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file) fclose(file);
    return file != nullptr;
}

// The fastest of a few frames, each drawn, presented and finished.
static double FrameTime(void)
{
    // One untimed frame comes first, so one-off work after a settings change stays out of the
    // result. glFinish waits for the GL commands to complete; without it the clock could stop
    // while drawing is still pending.
    RenderPass();
    glFinish();
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        double start = Seconds();
        RenderPass();
        glFinish();
        double elapsed = Seconds() - start;
        if (elapsed < best) best = elapsed;
    }
    return best;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: lumivex-frame-time SAMPLE_FACE [SIZE [COUNT...]]\n");
        return 2;
    }
    RenderSettings settings = defaultRenderSettings;
    char paths[6][256];
    // The set's tags come Front, Back, Left, Right, Top, Bottom.
    static const CubeFace tagFaces[6] = {Front, Back, Left, Right, Top, Bottom};
    const char* facePaths[6];
    // paths is in tag order but facePaths is indexed by CubeFace, so paths[2] goes to
    // facePaths[Left]. Only pointers are set here; FindFaceSet fills the buffers later.
    for (int tag = 0; tag < 6; ++tag) facePaths[tagFaces[tag]] = paths[tag];
    const char* slash = LastPathSeparator(argv[1]);
    const char* name = slash ? slash + 1 : argv[1];
    char folder[256];
    // The folder keeps its trailing separator: samples/sky_FR.tga gives "samples/", and a bare
    // file name gives an empty folder.
    snprintf(folder, sizeof folder, "%.*s", (int)(name - argv[1]), argv[1]);
    char missing[512];
    FaceSetFailure failure;
    // The order matters: LoadFaceSet runs only once the search has filled the paths.
    if (FindFaceSet(folder, name, Exists, paths, missing, sizeof missing) != FaceSetFound ||
        !LoadFaceSet(facePaths, defaultRenderSettings.threads, &failure)) {
        fprintf(stderr, "lumivex-frame-time: cannot load the face set of %s\n", argv[1]);
        return 1;
    }
    int size = argc > 2 ? atoi(argv[2]) : 4096;
    Failure opening = {};
    // atoi turns non-numeric text into 0, which the range test rejects before any output is
    // opened.
    if (size < 1 || size > 4096 || !OpenHeadlessOutput(size, size, &opening)) {
        fprintf(stderr, "lumivex-frame-time: no %d x %d headless output\n", size, size);
        return 1;
    }
    (void)UploadFaceTextures();  // always 1
    static const int defaults[] = {150, 300, 500, 750, 1000, 1200, 1400, 1600, 2000};
    int counts = argc > 3 ? argc - 3 : (int)(sizeof defaults / sizeof defaults[0]);
    printf("%d x %d\n", size, size);
    for (int i = 0; i < counts; ++i) {
        settings.tessellation = argc > 3 ? atoi(argv[3 + i]) : defaults[i];
        SetRenderSettings(settings);
        // FrameTime runs while printf's arguments are evaluated, so the new settings must already
        // be set. The flush shows each result as soon as it is measured, even through a pipe.
        printf("tessellation %5d: %.3f s per frame\n", settings.tessellation, FrameTime());
        fflush(stdout);
    }
    CloseHeadlessOutput();
    return 0;
}
