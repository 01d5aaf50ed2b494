// What lumivex-cli generate's options must be together, beyond each
// option's own value.
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "image/float_load.h"
#include "platform/path_separator.h"
#include "render/cpu_render.h"
#include "tools/cli_generate_arguments.h"
#include "tools/cli_inputs.h"
#include "tools/cli_options.h"

// Turns a parsed GenerateArguments into one that can be run, or into a usage error.
// CheckGenerateArguments drives the sequence: the sources are settled first, then the output
// target is chosen and stored in the arguments, and only then are the output kind and the GL
// renderer judged. Those last two ask DrawnInLinearLight, which reads the stored target, so they
// cannot move ahead of it. A check gives 0 to go on; the first nonzero code ends the sequence and
// goes back to the caller.
static int Wrong(const char* text, const char* value = nullptr) { return UsageError("generate", text, value); }

// Needs args.target to be filled for a full answer: while its format is null, only --exposure and
// the input names count. Inputs are judged by path, not by opening them.
int DrawnInLinearLight(const GenerateArguments& args)
{
    // The flag is tested and not the value, so --exposure 0 also switches to linear light.
    if (args.exposureGiven) return 1;
    if (args.target.format && (args.target.format->format == OutputRadiance || args.target.format->format == OutputExr))
        return 1;
    for (const char* input : {args.autoload, args.cross, args.equirect, args.probe})
        if (input && IsFloatImagePath(input)) return 1;
    for (const char* face : args.faces)
        if (face && IsFloatImagePath(face)) return 1;
    return 0;
}

// The GL path is the desktop program's: its projection, its size limit.
static int CheckGlArguments(const GenerateArguments& args)
{
    if (!args.gl) return 0;
    if (args.rotated) return Wrong("--renderer gl draws the faces unturned; --rotate is drawn by the CPU renderer");
    // Comes before the projection test because requested.projection only matters once the output
    // is known to be a sphere map.
    if (args.to.kind != OutputSphereMap)
        return Wrong("--renderer gl draws sphere maps; the other outputs of --to are drawn by the CPU renderer");
    if (DrawnInLinearLight(args))
        return Wrong("--renderer gl draws 8-bit faces to an 8-bit output; HDR faces and outputs and --exposure are "
                     "drawn by the CPU renderer");
    const RenderSettings& requested = args.requested;
    if (requested.projection != ProjectionClassic)
        return Wrong("--renderer gl draws only --projection classic, not", ProjectionName(requested.projection));
    // --size itself admits up to MaxCpuOutputSize, so the GL limit has to be tested here.
    if (requested.width > MaxOutputSize || requested.height > MaxOutputSize)
        return Wrong("--renderer gl renders at most 4096 x 4096, as the desktop program does");
    if (requested.samples != 1) return Wrong("--renderer gl draws one sample a pixel");
    return 0;
}

// One source of faces at a time: six files, a set, a cube map, a layout or
// a panorama.
static int CheckSources(const GenerateArguments& args)
{
    int faceCount = 0;
    for (const char* face : args.faces) faceCount += face != nullptr;
    // Both probe options write the same field, so the count is the only trace that two were given.
    if (args.probeCount > 1) return Wrong("give one light probe, --mirror-ball or --angular, not two");
    // The six face options add up to one source, however many of them are present.
    int sources = (faceCount > 0) + (args.autoload != nullptr) + (args.cubemap != nullptr) +
                  (args.cross != nullptr) + (args.equirect != nullptr) + (args.probe != nullptr);
    // Faces together with --autoload also make two sources, but none of these four is set then, so
    // that pair passes on to its own message further down.
    if (sources > 1 && (args.cubemap || args.cross || args.equirect || args.probe))
        return Wrong("give one source: six faces, --autoload, --cubemap, --cross, --equirect, --mirror-ball or "
                     "--angular");
    // The cause is already printed by the callee, so the code is returned directly and not through
    // Wrong.
    if (!AtMostOneStandardInput(args.faces, 6)) return 2;
    if (args.layout && !args.cross) return Wrong("--layout goes with --cross");
    if (args.equirect && args.gl)
        return Wrong("--renderer gl draws six faces; a panorama is drawn by the CPU renderer");
    if (args.probe && args.gl) return Wrong("--renderer gl draws six faces; a light probe is drawn by the CPU renderer");
    if (sources == 0) return Wrong("give the faces: --front ... --bottom, --autoload or a single-file source");
    if (args.autoload && faceCount) return Wrong("--autoload replaces the six face options");
    // Three faces without --autoload end here; zero faces are fine when another source was given.
    if (!args.autoload && faceCount && faceCount != 6) return Wrong("all six faces are needed (or --autoload)");
    return 0;
}

// Gives the side of one face for a picture of this size, or 0 when the kind cannot have that size.
// For a panorama the result is only 1 or 0, a yes or no and not a side.
int32_t FaceSizeOfOutputSize(const OutputChoice& to, int32_t width, int32_t height)
{
    // The limits come first so that the shape tests, 2 * height among them, work on bounded
    // positive numbers.
    if (width < 1 || height < 1 || width > MaxCpuOutputSize || height > MaxCpuOutputSize) return 0;
    switch (to.kind) {
    case OutputEquirect: return width == 2 * height;  // any panorama of that shape
    case OutputFaces:
    case OutputCubeMap: return width == height ? width : 0;
    case OutputLayout: {
        int32_t columns = 1, rows = 1;
        // CubeLayoutGrid has to run first, as it fills in columns. An hstrip of 600 x 100 has 6
        // columns, so the side is 600 / 6 = 100.
        return CubeLayoutGrid(to.layout, &columns, &rows) && CubeLayoutFits(to.layout, width, height) &&
                       width % columns == 0
                   ? width / columns
                   : 0;
    }
    default: return 0;
    }
}

// An output other than a sphere map: of a size it can have, faces named
// after an -o with an extension.
static int CheckOutputKind(const GenerateArguments& args)
{
    if (args.to.kind == OutputSphereMap) return 0;
    if (DrawnInLinearLight(args) && args.to.kind == OutputCubeMap)
        return Wrong("--to cubemap writes 8-bit faces; HDR faces, HDR outputs and --exposure go to the other "
                     "outputs");
    // Without --size, requested still holds the default square, which a panorama would fail (512
    // is not 2 x 512), so only a given size is tested.
    if (args.sizeGiven && FaceSizeOfOutputSize(args.to, args.requested.width, args.requested.height) == 0) {
        const char* why = args.to.kind == OutputEquirect ? "--size for --to equirect needs twice as wide as high, got"
                          : args.to.kind == OutputLayout ? "--size for that layout needs whole square faces, got"
                                                         : "--size for square faces needs W equal to H, got";
        char size[64];
        snprintf(size, sizeof size, "%dx%d", (int)args.requested.width, (int)args.requested.height);
        return Wrong(why, size);
    }
    if (args.to.kind == OutputFaces) {
        if (args.target.standardOutput) return Wrong("--to faces writes six files, which -o - cannot hold");
        if (args.formatName) return Wrong("--to faces takes the format of -o BASE.EXT, not --format");
    }
    return 0;
}

// CheckGenerateArguments passes the lengths of these two arrays as the literals 4 and 1; a new
// entry needs its count changed there too.
static const OutputFormat pictureFormats[] = {OutputBmp, OutputPng, OutputRadiance, OutputExr};
static const OutputFormat cubeMapFormats[] = {OutputDds};

int CheckGenerateArguments(GenerateArguments* args)
{
    if (int code = CheckSources(*args)) return code;
    OutputFormats accepted = args->to.kind == OutputCubeMap ? OutputFormats{cubeMapFormats, 1}
                                                            : OutputFormats{pictureFormats, 4};
    const char* output = args->output ? args->output : defaultOutputName;
    // Fills args->target, whose format and standardOutput the next two checks read.
    if (int code = ChooseOutputTarget("generate", output, args->formatName, accepted, &args->target)) return code;
    if (int code = CheckOutputKind(*args)) return code;
    return CheckGlArguments(*args);
}
