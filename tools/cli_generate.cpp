// lumivex-cli generate: one generation without a display. The faces are
// loaded and prepared as the desktop program does; the map is drawn on the
// CPU, or with --renderer gl on an off-screen surface through the same render
// pass and capture as the desktop program's output window.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "image/cube_layout.h"
#include "image/face_naming_schemes.h"
#include "image/face_set_names.h"
#include "image/file_exists.h"
#include "image/float_load.h"
#include "image/format_table.h"
#include "image/output_format.h"
#include "platform/gl_address_budget.h"
#include "platform/path_separator.h"
#include "platform/regular_file.h"
#include "render/cpu_output.h"
#include "render/cpu_render.h"
#include "render/environment_output.h"
#include "render/equirect_environment.h"
#include "render/face_set.h"
#include "render/float_environment.h"
#include "render/float_faces.h"
#include "render/float_output.h"
#include "render/generation.h"
#include "render/headless_output.h"
#include "render/probe_environment.h"
#include "render/render_settings.h"
#include "render/render_to_file.h"
#include "render/rotated_environment.h"
#include "render/stage_timings.h"
#include "tools/cli_autoload.h"
#include "tools/cli_commands.h"
#include "tools/cli_generate_arguments.h"
#include "tools/cli_memory_check.h"
#include "tools/cli_options.h"
#include "tools/cli_progress.h"
#include "tools/cli_single_file.h"
#include "tools/cli_text.h"

// One generation: the settings handed to render, and the paths, which are the
// arguments themselves (or Autoload's names), of any length: only the
// dialog's fields are limited.
struct GenerateJob {
    RenderSettings settings;
    const char* outputPath;   // as the writers take it
    const char* outputShown;  // as messages show it: the name given
    const char* facePaths[6];  // CubeFace order
};
static GenerateJob job;
// The six names of --to faces, one allocation held to the end of the run.
static char* faceOutputPaths = nullptr;

// Each name of --to faces: the output's, a separator, a tag of at most four
// characters and the terminator.
static size_t FaceOutputFieldSize(void) { return strlen(job.outputPath) + 8; }

// --to faces: the six names after -o; 0 when reported.
static int ComposeFaceOutputs(int scheme)
{
    size_t fieldSize = FaceOutputFieldSize();
    faceOutputPaths = static_cast<char*>(malloc(6 * fieldSize));
    if (!faceOutputPaths) {
        ReportPath("cannot write ", job.outputShown, "out of memory");
        return 0;
    }
    if (ComposeFaceFileNames(job.outputPath, scheme, faceOutputPaths, fieldSize)) return 1;
    ReportPath("cannot name the faces after ", job.outputShown, nullptr);
    return 0;
}

// The request as render takes it, each value already within its option's
// range, and the paths.
static void ApplyArguments(const GenerateArguments& args)
{
    job = GenerateJob{};
    job.settings = args.requested;
    job.outputPath = args.target.path;
    job.outputShown = args.target.shownName;
    for (int face = 0; face < 6; ++face) job.facePaths[face] = args.faces[face] ? args.faces[face] : "";
    SetRenderSettings(job.settings);
    SetGenerationMemoryLimit(args.maxMemory);
}

// A write that failed names the file; every other cause stands alone.
static void ReportRenderFailure(const Failure& failure)
{
    FailureWords words = FailureText(failure);
    if (failure.code == FailureWrite || failure.code == FailureCodecUnavailable) {
        ReportPath("cannot write ", job.outputShown, words.text);
        return;
    }
    BeginMessage();
    PutEscaped(stderr, words.text);
    fputc('\n', stderr);
}


// Writes an output other than a sphere map; its faces inputFaceSize pixels
// unless --size said otherwise. 1 when written.
// The face side of an output other than a sphere map: --size's, or else the
// input's own.
static int32_t OutputFaceSize(const GenerateArguments& args, int32_t inputFaceSize)
{
    return args.sizeGiven ? FaceSizeOfOutputSize(args.to, args.requested.width, args.requested.height)
                          : inputFaceSize;
}

static int WriteOtherOutput(const GenerateArguments& args, const Environment& environment, int32_t inputFaceSize,
                            const FloatOutputOptions* floatOutput,
                            Failure* failure)
{
    const OutputJob output = {&environment, job.settings.samples, job.settings.threads, floatOutput};
    int32_t faceSize = OutputFaceSize(args, inputFaceSize);
    switch (args.to.kind) {
    case OutputEquirect:
        return args.sizeGiven
                   ? WriteEquirectOutput(job.outputPath, output, args.requested.width, args.requested.height, failure)
                   : WriteEquirectOutput(job.outputPath, output, 4 * faceSize, 2 * faceSize, failure);
    case OutputLayout: return WriteLayoutOutput(job.outputPath, output, args.to.layout, faceSize, failure);
    case OutputCubeMap: return WriteDdsCubeOutput(job.outputPath, output, faceSize, failure);
    default: break;
    }
    const char* paths[6];
    for (int face = 0; face < 6; ++face) paths[face] = faceOutputPaths + (size_t)face * FaceOutputFieldSize();
    if (!WriteFaceFiles(paths, output, faceSize, failure)) return 0;
    if (!args.quiet) SilenceProgress();  // the list starts on a line of its own
    for (CubeFace face : {Front, Back, Left, Right, Top, Bottom}) {
        if (args.quiet) break;
        fputs("wrote ", stdout);
        PutEscaped(stdout, paths[face]);
        fputc('\n', stdout);
    }
    return 1;
}

// Renders the map of environment on the CPU (or the output --to asks for)
// and writes it; the exit code.
static int RenderOnCpu(const GenerateArguments& args, const Environment& source, int32_t inputFaceSize)
{
    RotatedSource rotation;
    SetViewRotation(&rotation, source, args.yaw, args.pitch, args.roll);
    const Environment environment = args.rotated ? RotatedEnvironment(&rotation) : source;
    Failure failure = {};
    if (args.to.kind == OutputSphereMap ? WriteSphereMapCpu(job.outputPath, environment, &failure)
                                        : WriteOtherOutput(args, environment, inputFaceSize, nullptr, &failure))
        return 0;
    ReportRenderFailure(failure);
    return 1;
}

static int GenerateOnCpu(const GenerateArguments& args)
{
    int code = RenderOnCpu(args, FaceSetEnvironment(), generation.faceImages[Front].width);
    ReleaseFaceSet();
    return code;
}

// The face that failed: its path, the cause and the face's role, in one line.
static void ReportFaceFailure(const FaceSetFailure& failure)
{
    static const char* const faceNames[6] = {"back", "front", "left", "right", "bottom", "top"};  // CubeFace order
    if (failure.face == NoFaceFailed) {
        BeginMessage();
        fprintf(stderr, "One or more bitmaps failed to load.\n");
        return;
    }
    const char* path = job.facePaths[failure.face];
    BeginMessage();
    if (!*path) {
        fprintf(stderr, "the %s face: %s\n", faceNames[failure.face], FailureText(failure.cause).text);
        return;
    }
    PutEscaped(stderr, path);
    fprintf(stderr, ": %s (the %s face)\n", FailureText(failure.cause).text, faceNames[failure.face]);
}

// An output that is one of the inputs (by any name) would destroy it.
static int OutputIsAnInput(const GenerateArguments& args)
{
    const char* inputs[10] = {args.cubemap, args.cross, args.equirect, args.probe};
    for (int i = 0; i < 6; ++i) inputs[4 + i] = job.facePaths[i];
    int outputs = faceOutputPaths ? 6 : 1;
    for (int i = 0; i < outputs; ++i) {
        const char* output = faceOutputPaths ? faceOutputPaths + (size_t)i * FaceOutputFieldSize() : job.outputPath;
        for (const char* input : inputs) {
            if (input && SameExistingFile(output, input)) {
                ReportPath("the output would overwrite the face ", input, nullptr);
                return 1;
            }
        }
    }
    return 0;
}

// What the GL will still take once the faces are loaded: a copy of each face
// as a texture, and the surface with its depth buffer, the read-back, the
// bitmap and its staging copy (4 + 4 + 3 + 3 + 3 bytes a pixel, rounded up).
static int GlFitsAddressLimit(void)
{
    uint64_t extra = (uint64_t)job.settings.width * (uint64_t)job.settings.height * 24;
    for (const ImageRecord& image : generation.faceImages) extra += image.byteSize;
    uint64_t needMb = 0, limitMb = 0;
    if (FitGlToAddressLimit(extra, &needMb, &limitMb)) return 1;
    char cause[160];
    snprintf(cause, sizeof cause, "out of memory (the GL needs about %llu MB of address space, the limit is %llu MB)",
             (unsigned long long)needMb, (unsigned long long)limitMb);
    ReportPath("cannot render ", job.outputShown, cause);
    return 0;
}

// The face side that keeps a single picture's resolution: a quarter of a
// panorama's width, or of a probe's side (a quarter turn across its disc).
static int32_t QuarterSide(int32_t width)
{
    return width / 4 > 0 ? width / 4 : 1;
}

// A panorama drawn straight from its pixels; 0 when written.
static int GeneratePanorama(const GenerateArguments& args)
{
    ImageRecord panorama = {};
    if (int code = LoadPanorama(args.equirect, &panorama)) return code;
    MarkStage(StageLoading);
    int code = RenderOnCpu(args, EquirectEnvironment(&panorama), QuarterSide(panorama.width));
    ReleaseImage(&panorama);
    return code;
}

// A light probe drawn straight from its pixels; 0 when written. Its faces
// keep its resolution: a quarter turn across the disc of an angular map is
// a quarter of its side, which is a face's side.
static int GenerateFromProbe(const GenerateArguments& args)
{
    ImageRecord picture = {};
    if (int code = LoadProbe(args.probe, &picture)) return code;
    MarkStage(StageLoading);
    const ProbeSource probe = {&picture, nullptr, args.probeProjection, job.settings.view};
    int code = RenderOnCpu(args, ProbeEnvironment(&probe), QuarterSide(picture.width));
    ReleaseImage(&picture);
    return code;
}

// The map in linear light on the CPU, written as the output's name asks;
// the exit code.
static int RenderFloatOnCpu(const Environment& source, const GenerateArguments& args, int32_t inputFaceSize)
{
    RotatedSource rotation;
    SetViewRotation(&rotation, source, args.yaw, args.pitch, args.roll);
    const Environment environment = args.rotated ? RotatedEnvironment(&rotation) : source;
    Failure failure = {};
    const FloatOutputOptions options = {args.exposure, args.fullFloat ? ExrFloat : ExrHalf};
    if (args.to.kind == OutputSphereMap ? WriteSphereMapFloat(job.outputPath, environment, options, &failure)
                                        : WriteOtherOutput(args, environment, inputFaceSize, &options, &failure))
        return 0;
    ReportRenderFailure(failure);
    return 1;
}

// The float path: the same sources as the 8-bit one, loaded in linear light.
static int GenerateFloat(const GenerateArguments& args)
{
    if (args.equirect) {
        FloatImage panorama = {};
        if (int code = LoadFloatPanorama(args.equirect, &panorama)) return code;
        MarkStage(StageLoading);
        int code = RenderFloatOnCpu(FloatEquirectEnvironment(&panorama), args, QuarterSide(panorama.width));
        ReleaseFloatImage(&panorama);
        return code;
    }
    if (args.probe) {
        FloatImage picture = {};
        if (int code = LoadFloatProbe(args.probe, &picture)) return code;
        MarkStage(StageLoading);
        const ProbeSource probe = {nullptr, &picture, args.probeProjection, job.settings.view};
        int code = RenderFloatOnCpu(ProbeEnvironment(&probe), args, QuarterSide(picture.width));
        ReleaseFloatImage(&picture);
        return code;
    }
    FloatImage faces[6] = {};
    if (args.cubemap) {
        ImageRecord records[6] = {};
        Failure failure = {};
        if (!LoadCubeMapFaces(args.cubemap, records)) return 1;
        if (!AdoptFloatFaces(records, faces, &failure)) {
            ReportPath("", args.cubemap, FailureText(failure).text);
            return 1;
        }
    } else if (args.cross) {
        if (!LoadFloatLayoutFaces(args.cross, args.layout, faces)) return 1;
        MarkStage(StageLoading);
        PrepareFloatFaces(faces);
        MarkStage(StagePreparing);
    } else {
        FaceSetFailure failure;
        if (!LoadFloatFaces(job.facePaths, job.settings.threads, faces, &failure)) {
            ReportFaceFailure(failure);
            return 1;
        }
    }
    int code = RenderFloatOnCpu(FloatCubeEnvironment(faces), args, faces[Front].width);
    ReleaseFloatFaces(faces);
    return code;
}

// The bytes the output holds while it is drawn and written: the GL's
// surfaces and bitmap; rows streamed a few strips at a time to BMP, PNG and
// Radiance; OpenEXR coded whole in memory; a DDS cube map held whole.
static uint64_t OutputBytes(const GenerateArguments& args, int32_t faceSide)
{
    int64_t width = job.settings.width, height = job.settings.height;
    int32_t face = OutputFaceSize(args, faceSide), columns = 6, rows = 1;  // faces and cube maps: six faces
    if (args.to.kind == OutputEquirect) {
        width = args.sizeGiven ? args.requested.width : 4 * (int64_t)faceSide;
        height = args.sizeGiven ? args.requested.height : 2 * (int64_t)faceSide;
    } else if (args.to.kind != OutputSphereMap) {
        if (args.to.kind == OutputLayout) columns = 4, rows = 3;  // a cross's twelve cells bound every layout
        width = (int64_t)columns * face;
        height = (int64_t)rows * face;
    }
    OutputFormat format = args.target.format ? args.target.format->format : OutputBmp;
    OutputPictureKind kind = args.gl                         ? OutputGlPicture
                             : args.to.kind == OutputCubeMap ? OutputBgraPicture
                             : format == OutputExr           ? OutputFloatPicture
                                                             : OutputStreamedPicture;
    return OutputPictureBytes(width, height, kind, job.settings.threads);
}

// The inputs and the output against the memory limit, before anything is
// loaded; 1 when they fit or cannot be probed (their load then says why).
static int GenerationFits(const GenerateArguments& args)
{
    GenerationInputs inputs = {};
    inputs.linearLight = DrawnInLinearLight(args);
    inputs.gl = args.gl;
    const char* single = args.cubemap ? args.cubemap : args.cross ? args.cross : args.equirect ? args.equirect
                                                                                               : args.probe;
    if (single) {
        inputs.paths[0] = single;
        inputs.count = 1;
        inputs.use = args.cubemap ? PictureIsACubeMap : args.cross ? PictureIsALayout : PictureIsDrawnWhole;
        inputs.what = args.cubemap ? "the cube map's faces"
                      : args.cross ? "the layout and its faces"
                      : args.equirect ? "the panorama"
                                      : "the light probe";
    } else {
        for (int face = 0; face < 6; ++face) inputs.paths[face] = job.facePaths[face];
        inputs.count = 6;
        inputs.use = PictureIsAFace;
        inputs.what = "the six faces";
    }
    uint64_t inputBytes = 0;
    int32_t faceSide = 1;
    if (!ProbeGenerationInputs(inputs, &inputBytes, &faceSide)) return 1;
    return GenerationFitsOrSay(inputs, inputBytes, OutputBytes(args, faceSide));
}

// Load, render, capture, write; 0 when the file was written.
static int Generate(const GenerateArguments& args)
{
    if (!GenerationFits(args)) return 1;
    if (DrawnInLinearLight(args)) return GenerateFloat(args);
    if (args.equirect) return GeneratePanorama(args);
    if (args.probe) return GenerateFromProbe(args);
    if (args.cubemap || args.cross) {
        ImageRecord faces[6] = {};
        if (!(args.cubemap ? LoadCubeMapFaces(args.cubemap, faces) : LoadLayoutFaces(args.cross, args.layout, faces)))
            return 1;
        AdoptFaceSet(faces);
    } else {
        FaceSetFailure failure;
        if (!LoadFaceSet(job.facePaths, job.settings.threads, &failure)) {
            ReportFaceFailure(failure);
            ReleaseFaceSet();
            return 1;
        }
    }
    if (!args.gl) return GenerateOnCpu(args);
    if (!GlFitsAddressLimit()) {
        ReleaseFaceSet();
        return 1;
    }
    Failure failure = {};
    if (!OpenHeadlessOutput(job.settings.width, job.settings.height, &failure)) {
        BeginMessage();
        fprintf(stderr, "%s\n", FailureText(failure).text);
        return 1;
    }
    MarkStage(StageOpening);
    int written = RenderToFile(job.outputPath, &failure);
    CloseHeadlessOutput();
    MarkStage(StageClosing);
    if (written) return 0;
    if (failure.code == FailureCaptureNoMemory)
        ReportPath("cannot render ", job.outputShown, "out of memory");
    else
        ReportRenderFailure(failure);
    return 1;
}

// The stages in the order they ran, then their sum.
static void PrintTimings(void)
{
    double total = 0.0;
    fprintf(stderr, "stage          ms\n");
    for (int stage = 0; stage < TimedStageCount; ++stage) {
        if (!stageTimings.marked[stage]) continue;
        double ms = stageTimings.seconds[stage] * 1000.0;
        total += ms;
        fprintf(stderr, "%-12s %7.1f\n", StageName((TimedStage)stage), ms);
    }
    fprintf(stderr, "%-12s %7.1f\n", "total", total);
}

// --verbose: what is drawn, from what, into which file and format.
static void ReportPlan(const GenerateArguments& args)
{
    const char* source = args.cubemap ? args.cubemap
                         : args.cross ? args.cross
                         : args.equirect ? args.equirect
                         : args.probe ? args.probe
                         : args.autoload ? args.autoload
                                         : job.facePaths[Front];
    BeginMessage();
    fputs("reading ", stderr);
    PutEscaped(stderr, source);
    fputs(source == job.facePaths[Front] ? " and the other faces, writing " : ", writing ", stderr);
    PutEscaped(stderr, job.outputShown);
    fprintf(stderr, " as %s on the %s renderer\n", args.target.format->name, args.gl ? "GL" : "CPU");
}

int RunGenerate(int argc, char** argv)
{
    GenerateArguments args;
    if (int code = ParseGenerateArguments(argc, argv, &args)) return code;
    if (args.help) {
        PrintGenerateHelp();
        return 0;
    }
    ApplyArguments(args);
    int code = 0;
    if (args.to.kind == OutputFaces && !ComposeFaceOutputs(args.faceNames)) code = 1;
    if (code == 0 && args.autoload && !AutoloadFaceSet(args.autoload, job.facePaths)) code = 1;
    if (code == 0 && OutputIsAnInput(args)) code = 2;
    if (code == 0) {
        if (args.timings) StartStageTimings();
        ShowProgressOnTerminal(args.quiet);
        if (args.verbose) ReportPlan(args);
        code = Generate(args);
        EndProgress();
        if (code == 0 && args.verbose && args.to.kind != OutputFaces) ReportPath("wrote ", job.outputShown, nullptr);
        if (args.timings) PrintTimings();
        StopStageTimings();
    }
    return code;
}
