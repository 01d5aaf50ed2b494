/*
 * Loads one file as six faces, a panorama or a probe, and prints the cause when it cannot. Cross
 * and strip pictures are loaded whole, matched to a layout and cut; panoramas and probes are
 * loaded and then held to their shape. The 8-bit and float paths run in parallel and share the
 * layout and shape checks. The face loaders return 1 for success, while the panorama and probe
 * loaders return 0 for success and an exit code otherwise, so their results must not be tested
 * alike.
 */
#include "tools/cli_single_file.h"

#include <stdio.h>

#include "image/cube_layout.h"
#include "image/dds_cube_map.h"
#include "image/float_cube_layout.h"
#include "image/float_load.h"
#include "image/load_image_file.h"
#include "render/equirect_environment.h"
#include "render/probe_environment.h"
#include "tools/cli_text.h"

int LoadCubeMapFaces(const char* path, ImageRecord faces[6])
{
    Failure failure = {};
    // A picture of another format is named as what it is, not as a damaged DDS file.
    const ImageFormat* format = InputFormatOf(path, 0, nullptr);
    // Formats are compared by pointer, not by name. A file of no recognized format passes this
    // test and goes on to the DDS loader, whose failure then supplies the cause.
    if (format && format != ImageFormatNamed("dds")) {
        char cause[96];
        snprintf(cause, sizeof cause, "a %s file, not a DDS cube map", format->name);
        ReportPath("cannot load ", path, cause);
        return 0;
    }
    if (LoadDdsCubeMap(path, faces, &failure)) return 1;
    ReportPathLine("cannot load ", path, " as a cube map: %s", FailureText(failure).text);
    return 0;
}

static int LoadPicture(const char* path, ImageRecord* picture)
{
    Failure failure = {};
    // A load that reports success but leaves no pixels counts as a failure. The picture is
    // released here, so callers return at once without releasing it.
    if (LoadImageFile(path, picture, &failure) && picture->pixels) return 1;
    ReleaseImage(picture);
    ReportPath("cannot load ", path, FailureText(failure).text);
    return 0;
}

// The layout of a width x height picture at path, named or told by its
// shape; CubeLayoutNone after the cause was printed.
static CubeLayout LayoutOf(const char* path, const char* layoutName, int32_t width, int32_t height)
{
    // A given name overrides the shape but is still checked against the size below, so naming a
    // layout cannot force a picture into one it does not fit.
    CubeLayout layout = layoutName ? CubeLayoutNamed(layoutName) : CubeLayoutOfSize(width, height);
    if (layout == CubeLayoutNone) {
        ReportPathLine("", path,
                       " is %d x %d, which is no cube layout: a cross of 4 x 3 or 3 x 4 or a strip of 6 x 1 or "
                       "1 x 6 square faces",
                       (int)width, (int)height);
        return CubeLayoutNone;
    }
    if (!CubeLayoutFits(layout, width, height)) {
        ReportPathLine("", path, " is %d x %d, which is not a %s layout of square faces", (int)width, (int)height,
                       CubeLayoutName(layout));
        return CubeLayoutNone;
    }
    return layout;
}

int LoadLayoutFaces(const char* path, const char* layoutName, ImageRecord faces[6])
{
    ImageRecord picture = {};
    if (!LoadPicture(path, &picture)) return 0;
    CubeLayout layout = LayoutOf(path, layoutName, picture.width, picture.height);
    int ok = 0;
    Failure failure = {};
    // The cut runs only when a layout was found. Otherwise LayoutOf has already printed the cause,
    // and ok stays 0 without a second message.
    if (layout != CubeLayoutNone && !(ok = CutCubeLayout(&picture, layout, faces, &failure)))
        ReportPathLine("cannot cut ", path, " into faces: %s", FailureText(failure).text);
    // Reached whether the layout, the cut or neither failed, so the whole picture is released on
    // each path after loading.
    ReleaseImage(&picture);
    return ok;
}

static int LoadFloatPicture(const char* path, FloatImage* picture)
{
    Failure failure = {};
    if (LoadFloatImageFile(path, picture, &failure)) return 1;
    ReportPath("cannot load ", path, FailureText(failure).text);
    return 0;
}

// Follows LoadLayoutFaces step by step with the float loader and cutter, so a change to the order
// or the messages of one concerns the other.
int LoadFloatLayoutFaces(const char* path, const char* layoutName, FloatImage faces[6])
{
    FloatImage picture = {};
    if (!LoadFloatPicture(path, &picture)) return 0;
    CubeLayout layout = LayoutOf(path, layoutName, picture.width, picture.height);
    int ok = 0;
    Failure failure = {};
    if (layout != CubeLayoutNone && !(ok = CutFloatCubeLayout(&picture, layout, faces, &failure)))
        ReportPathLine("cannot cut ", path, " into faces: %s", FailureText(failure).text);
    ReleaseFloatImage(&picture);
    return ok;
}

// The shape a single picture must have: a panorama 2:1, a probe square.
static int ShapeHolds(int probe, int32_t width, int32_t height)
{
    return probe ? IsProbeSize(width, height) : IsEquirectSize(width, height);
}

// Returns 2 itself, so the loaders can pass its result on as the exit code.
static int RefuseShape(const char* path, int probe, int32_t width, int32_t height)
{
    ReportPathLine("", path, " is %d x %d; %s", (int)width, (int)height,
                   probe ? "a light probe is square, its disc inscribed"
                         : "an equirectangular panorama is twice as wide as high (2:1)");
    return 2;
}

static int LoadShapedFloat(const char* path, int probe, FloatImage* picture)
{
    if (!LoadFloatPicture(path, picture)) return 1;
    if (ShapeHolds(probe, picture->width, picture->height)) return 0;
    // The message needs the width and height, so it is printed before the picture is released.
    int code = RefuseShape(path, probe, picture->width, picture->height);
    ReleaseFloatImage(picture);
    return code;
}

// On success the picture stays with the caller to release; after a wrong shape it is already
// released.
static int LoadShaped(const char* path, int probe, ImageRecord* picture)
{
    if (!LoadPicture(path, picture)) return 1;
    if (ShapeHolds(probe, picture->width, picture->height)) return 0;
    int code = RefuseShape(path, probe, picture->width, picture->height);
    ReleaseImage(picture);
    return code;
}

// The middle argument picks the shape: 0 asks for a 2:1 panorama, 1 for a square probe.
int LoadFloatPanorama(const char* path, FloatImage* panorama) { return LoadShapedFloat(path, 0, panorama); }
int LoadPanorama(const char* path, ImageRecord* panorama) { return LoadShaped(path, 0, panorama); }
int LoadFloatProbe(const char* path, FloatImage* probe) { return LoadShapedFloat(path, 1, probe); }
int LoadProbe(const char* path, ImageRecord* probe) { return LoadShaped(path, 1, probe); }
