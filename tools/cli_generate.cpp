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
#include "tools/cli_commands.h"
#include "tools/cli_inputs.h"
#include "tools/cli_memory_check.h"
#include "tools/cli_output_kind.h"
#include "tools/cli_single_file.h"
#include "tools/cli_text.h"

static const char* const usage =
    "usage: lumivex-cli generate (--front F --back B --left L --right R --top T --bottom M\n"
    "                             | --autoload FILE | --cubemap FILE.dds\n"
    "                             | --cross FILE [--layout hcross|vcross|hstrip|vstrip]\n"
    "                             | --equirect FILE | --mirror-ball FILE | --angular FILE)\n"
    "                            [--size WxH] [--tessellation N] [--no-fill-corners] [-o OUT]\n"
    "                            [--to KIND] [--face-names SCHEME] [--rotate YAW,PITCH,ROLL]\n"
    "                            [--samples N]\n"
    "                            [--threads N] [--renderer cpu|gl] [--timings]\n"
    "                            [--unmirrored] [--exposure EV] [--float]\n";

static void PrintHelp(void)
{
    printf("%s\n", usage);
    char formats[256], sentence[1024];
    if (!ListImageExtensions(formats, sizeof formats)) formats[0] = 0;
    snprintf(sentence, sizeof sentence,
             "Renders the sphere map of six cube faces (%s) and writes it as a 24-bit BMP file, PNG when OUT "
             "ends in .png, Radiance RGBE (run-length scanlines) for .hdr or .pic, OpenEXR (half floats, PIZ "
             "compression) for .exr. HDR faces (hdr, pic, exr), an HDR output or --exposure draw the map in "
             "linear light: 8-bit faces are then taken as sRGB and decoded. 8-bit faces to an 8-bit output are "
             "drawn from their stored values, as the desktop program draws them.",
             formats);
    PutWrapped(sentence, 90);
    printf(
        "\n"
        "  --front F ... --bottom M  the six face files\n"
        "  --autoload FILE    any one file of a set named BASE_FR.EXT, BASE_BK.EXT, BASE_LT.EXT,\n"
        "                     BASE_RT.EXT, BASE_TP.EXT, BASE_BT.EXT; the six are taken from its folder.\n"
        "                     Also the sets of other tools, in any case, after _ - or . or alone\n"
        "                     (posx.png): posx negx posy negy posz negz, px nx ..., right left top\n"
        "                     bottom front back, F R B L U D (U up, D down); +z is Front. A folder\n"
        "                     with two sets for the name (sky_posx and sky_POSX) is refused\n"
        "  --cubemap FILE     a DDS cube map holding all six faces (uncompressed, DXT1, DXT3, DXT5;\n"
        "                     the top mip level of each): +Z is Front, -Z Back, -X Left, +X Right,\n"
        "                     +Y Top, -Y Bottom, as Direct3D sees them from the centre, none turned\n"
        "  --cross FILE       one picture (any face format) of six square faces, its layout told by\n"
        "                     its shape: hcross 4 x 3 (row 1: Left Front Right Back, Top above and\n"
        "                     Bottom below Front), vcross 3 x 4 (Top; Left Front Right; Bottom; then\n"
        "                     Back turned by 180 degrees), hstrip 6 x 1 or vstrip 1 x 6 (Right Left\n"
        "                     Top Bottom Front Back, the Direct3D order, none turned)\n"
        "  --layout L         names the layout of --cross instead of its shape\n"
        "  --equirect FILE    an equirectangular panorama (2:1), sampled directly: its centre is\n"
        "                     Front, its top edge straight up (CPU renderer only)\n"
        "  --mirror-ball FILE a light probe: a square picture (any face format) of a mirrored ball,\n"
        "  --angular FILE     or an angular map, the disc inscribed in the square, as --projection\n"
        "                     describes them (the light-probe view unless --unmirrored). A probe has\n"
        "                     no detail at its rim: a direction whose point falls within a pixel of\n"
        "                     the rim (for a mirror ball, the directions close to straight behind)\n"
        "                     takes the colour one pixel inside it, so the background outside the\n"
        "                     disc is never read (CPU renderer only)\n"
        "  --rotate Y,P,R     turn the view before any output, in degrees: yaw to the right, pitch up,\n"
        "                     roll clockwise, in that order (90,0,0 puts Right at the centre)\n"
        "  --size WxH         output size (default 512x512); 0 or less becomes %d, at most %d\n"
        "                     (--renderer gl refuses more than %d, as the desktop program does)\n"
        "  --tessellation N   rings and sectors of the classic disc (default %d, at least %d, at most %d)\n"
        "  --no-fill-corners  leave the corners outside the disc black (default: filled; classic\n"
        "                     fills them from Left, Right, Top and Bottom; mirror-ball and angular\n"
        "                     go on past the rim, as if the view kept turning beyond straight behind)\n"
        "  --projection P     classic (default): the desktop program's map. mirror-ball and angular\n"
        "                     are light probes as OpenGL's GL_SPHERE_MAP, Blender's Mirror Ball and\n"
        "                     the angular light-probe format take them: Front at the centre, Top up,\n"
        "                     the view reversed as in a mirror (Left right of the centre), Back on\n"
        "                     the rim. Point (x, y) of the square (-1 to 1, y up, r = |(x, y)|) shows\n"
        "                     d = (-x/r sin t, y/r sin t, -cos t) (Front -z, Right +x, Top +y) with\n"
        "                     t = 2 asin r (mirror-ball) or pi r (angular); direction d lies at\n"
        "                     (x, y) = r (-d_x, d_y) / |(d_x, d_y)|, t = acos(-d_z / |d|),\n"
        "                     r = sin(t / 2) (mirror-ball) or t / pi (angular)\n"
        "  --to KIND          what to write: classic (default), mirror-ball or angular (the sphere maps\n"
        "                     of --projection, a synonym); equirect, a 2:1 panorama (centre Front,\n"
        "                     turning right goes right, top row straight up); faces, six files\n"
        "                     BASE_FR.EXT ... BASE_BT.EXT from -o BASE.EXT (the names --autoload\n"
        "                     reads); hcross, vcross, hstrip, vstrip, the layouts --cross reads;\n"
        "                     cubemap, a DDS cube map (32-bit BGRA, +X -X +Y -Y +Z -Z as --cubemap\n"
        "                     reads it). For these --size is the picture's size; without it each\n"
        "                     face keeps the input's resolution: a face of the input's size, or of a\n"
        "                     quarter of a panorama's width; a panorama 4 x face by 2 x face. Each\n"
        "                     pixel is read bilinearly on the face its direction falls on (no seams),\n"
        "                     --samples N x N a pixel; faces copied at their own size are exact.\n"
        "                     All but cubemap are drawn in linear light as the sphere map is\n"
        "  --face-names S     the names of --to faces: lumivex (default: _FR _BK _LT _RT _TP _BT),\n"
        "                     posx (_posx _negx _posy _negy _posz _negz), px (_px _nx _py _ny _pz\n"
        "                     _nz), words (_right _left _top _bottom _front _back); +x is Right,\n"
        "                     +y Top, +z Front, as in a DDS cube map\n"
        "  --unmirrored       mirror-ball and angular as the fisheye view from the centre instead\n"
        "                     (Right right of the centre): the same with x and d_x not negated\n"
        "  --samples N        N x N samples a pixel, averaged (default 1, at most %d)\n"
        "  --threads N        threads drawing the map (default: one per core, at most %d)\n"
        "  --renderer R       cpu (default) or gl: the desktop program's GL pass on an off-screen\n"
        "                     surface, giving exactly the preview window's pixels (classic only)\n"
        "  -o OUT             output file (default Untitled.bmp in the current folder)\n"
        "  --exposure EV      an 8-bit output of the linear map is the values times 2^EV (default 0),\n"
        "                     clipped to 1, then sRGB-encoded: at 0 EV 1.0 is 255 and 0.25 is 137\n"
        "  --float            an .exr output of 32-bit floats (default: half floats)\n"
        "  --max-memory SIZE  the most the run may hold (4G, 512M ...; default: three quarters of\n"
        "                     this machine's memory): inputs and output are sized from the files'\n"
        "                     headers first, and a run that cannot fit is refused before it loads\n"
        "  --timings          print the time of each stage (loading ... writing) to stderr\n"
        "  --help             this text\n\n"
        "Exit status: 0 written, 1 generation or writing failed, 2 wrong arguments.\n",
        (int)DefaultOutputSize, (int)MaxCpuOutputSize, (int)MaxOutputSize, (int)DefaultTessellation,
        (int)MinTessellation, (int)MaxTessellation, (int)MaxCpuSamples, (int)MaxCpuThreads);
}

static int WrongArguments(const char* what, const char* value)
{
    if (what) {
        fprintf(stderr, "lumivex-cli: %s%s", what, value ? " " : "");
        PutEscaped(stderr, value);
        fputc('\n', stderr);
    }
    fprintf(stderr, "%s", usage);
    return 2;
}

// A decimal integer and nothing else; its value saturates like the dialog's.
static int ReadInteger(const char* text, size_t length, int32_t* value)
{
    size_t i = (length > 0 && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i == length) return 0;
    for (size_t j = i; j < length; ++j)
        if (text[j] < '0' || text[j] > '9') return 0;
    char copy[64];
    if (length >= sizeof copy) length = sizeof copy - 1;  // saturated either way
    memcpy(copy, text, length);
    copy[length] = 0;
    *value = ReadDecimal(copy);
    return 1;
}

// A decimal number of stops, as strtod reads it in the C locale, and nothing else.
static int ReadExposure(const char* text, double* ev)
{
    char* end = nullptr;
    double value = strtod(text, &end);
    if (end == text || *end || !(value >= -64.0 && value <= 64.0)) return 0;
    *ev = value;
    return 1;
}

static int ReadSize(const char* text, int32_t* width, int32_t* height)
{
    const char* cross = strpbrk(text, "xX");
    return cross && ReadInteger(text, (size_t)(cross - text), width) &&
           ReadInteger(cross + 1, strlen(cross + 1), height);
}

// The face options in the order the usage lists them, which is also the
// order of Autoload's tags (faceSetTags), and the face each one names.
struct FaceOption {
    const char* name;
    CubeFace face;
};
static const FaceOption faceOptions[6] = {
    {"--front", Front}, {"--back", Back}, {"--left", Left}, {"--right", Right}, {"--top", Top}, {"--bottom", Bottom},
};

// One generation: the settings handed to render, and the paths, which are the
// arguments themselves (or Autoload's names), of any length: only the
// dialog's fields are limited.
struct GenerateJob {
    RenderSettings settings;
    const char* outputPath;
    const char* facePaths[6];  // CubeFace order
};
static GenerateJob job;
// Autoload's six names, one allocation held to the end of the run.
static char* autoloadPaths = nullptr;
// The six names of --to faces, likewise.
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
        ReportPath("cannot write ", job.outputPath, "out of memory");
        return 0;
    }
    if (ComposeFaceFileNames(job.outputPath, scheme, faceOutputPaths, fieldSize)) return 1;
    ReportPath("cannot name the faces after ", job.outputPath, nullptr);
    return 0;
}

// --autoload: the six names composed from one file of the set, as Autoload
// does, of any length.
static int Autoload(const char* file)
{
    const char* slash = LastPathSeparator(file);
    const char* name = slash ? slash + 1 : file;
    size_t folderLength = (size_t)(name - file);
    size_t fieldSize = FaceSetFieldSize(file, name);
    // Six fields, the missing name's and the folder's, all of one size.
    char* fields = static_cast<char*>(malloc(8 * fieldSize));
    if (!fields) {
        ReportPath("cannot autoload ", file, "out of memory");
        return 0;
    }
    char* missing = fields + 6 * fieldSize;
    char* folder = fields + 7 * fieldSize;
    memcpy(folder, file, folderLength);
    folder[folderLength] = 0;
    int found = FindFaceSetPaths(folder, name, FileExists, fields, fieldSize, missing, fieldSize);
    // Another tool's naming (posx, px, right, F ...): its own set, if the
    // name carries one of its tags.
    int scheme = 0, face = 0;
    size_t tagStart = 0;
    if (found != FaceSetFound && FaceNamingTagOf(name, &scheme, &face, &tagStart) && scheme != NamingLumivex)
        found = FindNamedFaceSet(folder, name, FileExists, fields, fieldSize, missing, fieldSize);
    if (found == FaceNamingAmbiguous) {
        fprintf(stderr, "lumivex-cli: the folder holds more than one set for that name; found:\n");
        char* second = strchr(missing, '\n');  // the two names, one a line
        if (second) *second++ = 0;
        for (const char* line : {(const char*)missing, (const char*)second}) {
            if (!line) continue;
            PutEscaped(stderr, line);
            fputc('\n', stderr);
        }
        fprintf(stderr, "lumivex-cli: rename one set, or name the six faces\n");
    } else if (found == FaceSetNoFiles) {
        fprintf(stderr, "lumivex-cli: No files found.\n");
    } else if (found != FaceSetFound) {
        fprintf(stderr, "lumivex-cli: File not found:\n");
        PutEscaped(stderr, missing);
        fputc('\n', stderr);
    }
    if (found != FaceSetFound) {
        free(fields);
        return 0;
    }
    free(autoloadPaths);
    autoloadPaths = fields;
    for (int i = 0; i < 6; ++i) job.facePaths[faceOptions[i].face] = autoloadPaths + (size_t)i * fieldSize;
    return 1;
}

struct GenerateArguments {
    const char* faces[6];  // CubeFace order
    const char* autoload;
    RenderSettings requested;  // as given, before the limits
    const char* output;
    int timings;
    int gl;  // --renderer gl
    const char* cubemap;  // single-file inputs, in place of the six faces
    const char* cross;
    const char* layout;
    const char* equirect;
    int exposureGiven;  // --exposure: the map is drawn in linear light
    double exposure;
    int fullFloat;  // --float
    OutputChoice to;  // --to, when not a sphere map
    int faceNames;    // --face-names: the scheme of --to faces
    int sizeGiven;    // --size
    const char* probe;  // --mirror-ball or --angular
    SphereProjection probeProjection;
    int rotated;  // --rotate
    double yaw, pitch, roll;
    uint64_t maxMemory;  // --max-memory, 0 for the default
};

static int ReadCount(const char* value, int32_t low, int32_t high, int32_t* count)
{
    return ReadInteger(value, strlen(value), count) && *count >= low && *count <= high;
}

// The options of the renderer; 0 when understood, otherwise the exit code
// already reported.
static int ReadRenderOption(const char* option, const char* value, GenerateArguments* out)
{
    if (strcmp(option, "--renderer") == 0) {
        if (strcmp(value, "gl") != 0 && strcmp(value, "cpu") != 0)
            return WrongArguments("bad --renderer (cpu or gl):", value);
        out->gl = strcmp(value, "gl") == 0;
    } else if (strcmp(option, "--projection") == 0) {
        if (!ProjectionFromName(value, &out->requested.projection))
            return WrongArguments("bad --projection (classic, mirror-ball or angular):", value);
        out->to = OutputChoice{OutputSphereMap, CubeLayoutNone};
    } else if (strcmp(option, "--to") == 0) {
        if (ProjectionFromName(value, &out->requested.projection))
            out->to = OutputChoice{OutputSphereMap, CubeLayoutNone};
        else if (!OutputKindNamed(value, &out->to))
            return WrongArguments("bad --to (classic, mirror-ball, angular, equirect, faces, hcross, vcross, "
                                  "hstrip, vstrip or cubemap):",
                                  value);
    } else if (strcmp(option, "--face-names") == 0) {
        out->faceNames = FaceNameSchemeNamed(value);
        if (out->faceNames < 0) return WrongArguments("bad --face-names (lumivex, posx, px or words):", value);
    } else if (strcmp(option, "--samples") == 0) {
        if (!ReadCount(value, 1, MaxCpuSamples, &out->requested.samples))
            return WrongArguments("bad --samples (1 to 16):", value);
    } else if (strcmp(option, "--threads") == 0) {
        if (!ReadCount(value, 0, MaxCpuThreads, &out->requested.threads))
            return WrongArguments("bad --threads (1 to 256, 0 for one per core):", value);
    } else
        return WrongArguments("unknown option", option);
    return 0;
}

// HDR faces, an HDR output or an exposure to apply: the map is drawn in
// linear light, on the CPU.
static int DrawnInLinearLight(const GenerateArguments& args)
{
    if (args.exposureGiven || IsHdrOutputPath(args.output)) return 1;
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
    if (args.rotated)
        return WrongArguments("--renderer gl draws the faces unturned; --rotate is drawn by the CPU renderer", nullptr);
    if (args.to.kind != OutputSphereMap)
        return WrongArguments("--renderer gl draws sphere maps; the other outputs of --to are drawn by the CPU "
                              "renderer",
                              nullptr);
    if (DrawnInLinearLight(args))
        return WrongArguments("--renderer gl draws 8-bit faces to an 8-bit output; HDR faces and outputs and "
                              "--exposure are drawn by the CPU renderer",
                              nullptr);
    const RenderSettings& requested = args.requested;
    if (requested.projection != ProjectionClassic)
        return WrongArguments("--renderer gl draws only --projection classic, not",
                              ProjectionName(requested.projection));
    if (requested.width > MaxOutputSize || requested.height > MaxOutputSize)
        return WrongArguments("--renderer gl renders at most 4096 x 4096, as the desktop program does", nullptr);
    if (requested.samples != 1) return WrongArguments("--renderer gl draws one sample a pixel", nullptr);
    return 0;
}

// Three numbers of degrees, as strtod reads them, separated by commas.
static int ReadRotation(const char* text, GenerateArguments* out)
{
    double angles[3];
    const char* at = text;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        angles[i] = strtod(at, &end);
        if (end == at || !(angles[i] >= -36000.0 && angles[i] <= 36000.0)) return 0;
        if (*end != (i < 2 ? ',' : 0)) return 0;
        at = end + 1;
    }
    out->rotated = 1;
    out->yaw = angles[0], out->pitch = angles[1], out->roll = angles[2];
    return 1;
}

// One source of faces at a time: six files, a set, a cube map, a layout or
// a panorama. 0 when that holds; otherwise the exit code already reported.
static int CheckSources(const GenerateArguments& args)
{
    int faceCount = 0;
    for (const char* face : args.faces) faceCount += face != nullptr;
    int sources = (faceCount > 0) + (args.autoload != nullptr) + (args.cubemap != nullptr) +
                  (args.cross != nullptr) + (args.equirect != nullptr) + (args.probe != nullptr);
    if (sources > 1 && (args.cubemap || args.cross || args.equirect || args.probe))
        return WrongArguments("give one source: six faces, --autoload, --cubemap, --cross, --equirect, "
                              "--mirror-ball or --angular",
                              nullptr);
    if (!AtMostOneStandardInput(args.faces, 6)) return 2;
    if (args.layout && !args.cross) return WrongArguments("--layout goes with --cross", nullptr);
    if (args.equirect && args.gl)
        return WrongArguments("--renderer gl draws six faces; a panorama is drawn by the CPU renderer", nullptr);
    if (args.probe && args.gl)
        return WrongArguments("--renderer gl draws six faces; a light probe is drawn by the CPU renderer", nullptr);
    return 0;
}

// The face size --size gives an output other than a sphere map, 0 when it
// gives none that output can have.
static int32_t FaceSizeOfOutputSize(const OutputChoice& to, int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > MaxCpuOutputSize || height > MaxCpuOutputSize) return 0;
    switch (to.kind) {
    case OutputEquirect: return width == 2 * height;  // any panorama of that shape
    case OutputFaces:
    case OutputCubeMap: return width == height ? width : 0;
    case OutputLayout: {
        int32_t columns = 1, rows = 1;
        return CubeLayoutGrid(to.layout, &columns, &rows) && CubeLayoutFits(to.layout, width, height) && width % columns == 0 ? width / columns : 0;
    }
    default: return 0;
    }
}

// An output other than a sphere map: 8-bit, of a size it can have, faces
// named after an -o with an extension. 0 when that holds; otherwise the exit
// code already reported.
static int CheckOutputKind(const GenerateArguments& args)
{
    if (args.to.kind == OutputSphereMap) return 0;
    if (DrawnInLinearLight(args) && args.to.kind == OutputCubeMap)
        return WrongArguments("--to cubemap writes 8-bit faces; HDR faces, HDR outputs and --exposure go to the "
                              "other outputs",
                              nullptr);
    if (args.sizeGiven && FaceSizeOfOutputSize(args.to, args.requested.width, args.requested.height) == 0) {
        const char* why = args.to.kind == OutputEquirect ? "bad --size for --to equirect (twice as wide as high):"
                          : args.to.kind == OutputLayout ? "bad --size for that layout (whole square faces):"
                                                         : "bad --size for square faces (W equal to H):";
        char size[64];
        snprintf(size, sizeof size, "%dx%d", (int)args.requested.width, (int)args.requested.height);
        return WrongArguments(why, size);
    }
    if (args.to.kind == OutputFaces) {
        const char* output = args.output ? args.output : "Untitled.bmp";
        const char* slash = LastPathSeparator(output);
        const char* dot = strrchr(slash ? slash + 1 : output, '.');
        if (!dot || dot == (slash ? slash + 1 : output) || dot[1] == 0)
            return WrongArguments("--to faces names six files after -o BASE.EXT, which needs an extension:", output);
    }
    return 0;
}

// 0 when the arguments are understood; otherwise the exit code already reported.
static int ParseArguments(int argc, char** argv, GenerateArguments* out)
{
    *out = GenerateArguments{};
    out->requested = defaultRenderSettings;
    for (int i = 0; i < argc; ++i) {
        const char* option = argv[i];
        if (strcmp(option, "--no-fill-corners") == 0) {
            out->requested.fillCorners = 0;
            continue;
        }
        if (strcmp(option, "--timings") == 0) {
            out->timings = 1;
            continue;
        }
        if (strcmp(option, "--unmirrored") == 0) {
            out->requested.view = ProbeUnmirrored;
            continue;
        }
        if (strcmp(option, "--float") == 0) {
            out->fullFloat = 1;
            continue;
        }
        if (i + 1 >= argc)
            return WrongArguments(option[0] == '-' ? "missing value for" : "unexpected argument", option);
        const char* value = argv[++i];
        int face = -1;
        for (const FaceOption& faceOption : faceOptions)
            if (strcmp(option, faceOption.name) == 0) face = faceOption.face;
        if (face >= 0)
            out->faces[face] = value;
        else if (strcmp(option, "--autoload") == 0)
            out->autoload = value;
        else if (strcmp(option, "-o") == 0 || strcmp(option, "--output") == 0)
            out->output = value;
        else if (strcmp(option, "--size") == 0) {
            if (!ReadSize(value, &out->requested.width, &out->requested.height))
                return WrongArguments("bad --size (WxH):", value);
            out->sizeGiven = 1;
        } else if (strcmp(option, "--tessellation") == 0) {
            if (!ReadInteger(value, strlen(value), &out->requested.tessellation))
                return WrongArguments("bad --tessellation:", value);
        } else if (strcmp(option, "--cubemap") == 0)
            out->cubemap = value;
        else if (strcmp(option, "--cross") == 0)
            out->cross = value;
        else if (strcmp(option, "--layout") == 0) {
            if (CubeLayoutNamed(value) == CubeLayoutNone)
                return WrongArguments("bad --layout (hcross, vcross, hstrip or vstrip):", value);
            out->layout = value;
        } else if (strcmp(option, "--equirect") == 0)
            out->equirect = value;
        else if (strcmp(option, "--mirror-ball") == 0 || strcmp(option, "--angular") == 0) {
            if (out->probe) return WrongArguments("give one light probe, not two:", value);
            out->probe = value;
            out->probeProjection = option[2] == 'm' ? ProjectionMirrorBall : ProjectionAngular;
        } else if (strcmp(option, "--rotate") == 0) {
            if (!ReadRotation(value, out)) return WrongArguments("bad --rotate (YAW,PITCH,ROLL in degrees):", value);
        }
        else if (strcmp(option, "--max-memory") == 0) {
            if (!ReadMemorySize(value, &out->maxMemory))
                return WrongArguments("bad --max-memory (a size such as 4G or 512M, at least 1M):", value);
        }
        else if (strcmp(option, "--exposure") == 0) {
            if (!ReadExposure(value, &out->exposure)) return WrongArguments("bad --exposure (-64 to 64 EV):", value);
            out->exposureGiven = 1;
        }
        else if (int code = ReadRenderOption(option, value, out))
            return code;
    }
    if (int code = CheckSources(*out)) return code;
    if (int code = CheckOutputKind(*out)) return code;
    int faceCount = 0;
    for (const char* face : out->faces) faceCount += face != nullptr;
    if (out->cubemap || out->cross || out->equirect || out->probe) return CheckGlArguments(*out);
    if (out->autoload && faceCount)
        return WrongArguments("--autoload replaces the six face options", nullptr);
    if (!out->autoload && faceCount != 6)
        return WrongArguments("all six faces are needed (or --autoload)", nullptr);
    return CheckGlArguments(*out);
}

// Like ClampOutputSize, up to the CPU renderer's larger limit.
static int32_t ClampCpuOutputSize(int32_t value)
{
    if (value <= 0) return DefaultOutputSize;
    return value > MaxCpuOutputSize ? MaxCpuOutputSize : value;
}

// The request as render takes it: sizes and tessellation within their
// limits (the GL's are the desktop program's), the rest as given.
static void ApplyArguments(const GenerateArguments& args)
{
    job = GenerateJob{};
    job.settings = args.requested;
    const RenderSettings& requested = args.requested;
    job.settings.width = args.gl ? ClampOutputSize(requested.width) : ClampCpuOutputSize(requested.width);
    job.settings.height = args.gl ? ClampOutputSize(requested.height) : ClampCpuOutputSize(requested.height);
    job.settings.tessellation = ClampTessellation(requested.tessellation);
    job.outputPath = args.output ? args.output : "Untitled.bmp";
    for (int face = 0; face < 6; ++face) job.facePaths[face] = args.faces[face] ? args.faces[face] : "";
    SetRenderSettings(job.settings);
    SetGenerationMemoryLimit(args.maxMemory);
}

// A write that failed names the file; every other cause stands alone.
static void ReportRenderFailure(const Failure& failure)
{
    FailureWords words = FailureText(failure);
    if (failure.code == FailureWrite || failure.code == FailureCodecUnavailable) {
        ReportPath("cannot write ", job.outputPath, words.text);
        return;
    }
    fputs("lumivex-cli: ", stderr);
    PutEscaped(stderr, words.text);
    fputc('\n', stderr);
}


// Writes an output other than a sphere map; its faces inputFaceSize pixels
// unless --size said otherwise. 1 when written.
static int WriteOtherOutput(const GenerateArguments& args, const Environment& environment, int32_t inputFaceSize,
                            const FloatOutputOptions* floatOutput,
                            Failure* failure)
{
    const OutputJob output = {&environment, job.settings.samples, job.settings.threads, floatOutput};
    int32_t faceSize = args.sizeGiven ? FaceSizeOfOutputSize(args.to, args.requested.width, args.requested.height)
                                      : inputFaceSize;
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
    for (const FaceOption& option : faceOptions) {
        fputs("wrote ", stdout);
        PutEscaped(stdout, paths[option.face]);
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

// The face that failed on one line, its path escaped on the next with the
// cause after it.
static void ReportFaceFailure(const FaceSetFailure& failure)
{
    static const char* const faceNames[6] = {"back", "front", "left", "right", "bottom", "top"};  // CubeFace order
    if (failure.face == NoFaceFailed) {
        fprintf(stderr, "lumivex-cli: One or more bitmaps failed to load.\n");
        return;
    }
    fprintf(stderr, "lumivex-cli: Could not load %s bitmap:\n", faceNames[failure.face]);
    PutEscaped(stderr, job.facePaths[failure.face]);
    fprintf(stderr, ": %s\n", FailureText(failure.cause).text);
}

// An output that is one of the inputs (by any name) would destroy it.
static int OutputIsAnInput(const GenerateArguments& args)
{
    const char* inputs[10] = {args.cubemap, args.cross, args.equirect, args.probe};
    for (int i = 0; i < 6; ++i) inputs[4 + i] = job.facePaths[faceOptions[i].face];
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
    ReportPath("cannot render ", job.outputPath, cause);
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
            fprintf(stderr, "lumivex-cli: %s\n", FailureText(failure).text);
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

// The pixels of an output other than a sphere map, from faces faceSide
// pixels wide unless --size says otherwise; and the way they are held.
static uint64_t OutputBytes(const GenerateArguments& args, int32_t faceSide)
{
    int linear = DrawnInLinearLight(args);
    if (args.to.kind == OutputSphereMap) {
        OutputPictureKind kind = args.gl     ? OutputGlPicture
                                 : linear    ? OutputFloatPicture
                                 : IsPngPath(job.outputPath) ? OutputPngPicture
                                                             : OutputBitmapPicture;
        return OutputPictureBytes(job.settings.width, job.settings.height, kind);
    }
    int32_t face = args.sizeGiven ? FaceSizeOfOutputSize(args.to, args.requested.width, args.requested.height)
                                  : faceSide;
    int64_t width = 4 * (int64_t)face, height = 3 * (int64_t)face;  // a cross's twelve cells bound every layout
    if (args.to.kind == OutputEquirect) {
        width = args.sizeGiven ? args.requested.width : 4 * (int64_t)faceSide;
        height = args.sizeGiven ? args.requested.height : 2 * (int64_t)faceSide;
    } else if (args.to.kind == OutputFaces || args.to.kind == OutputCubeMap) {
        width = 6 * (int64_t)face;
        height = face;
    }
    OutputPictureKind kind = linear ? OutputFloatPicture
                             : args.to.kind == OutputCubeMap ? OutputBgraPicture
                             : IsPngPath(job.outputPath)     ? OutputPngPicture
                                                             : OutputBitmapPicture;
    return OutputPictureBytes(width, height, kind);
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
        fprintf(stderr, "lumivex-cli: %s\n", FailureText(failure).text);
        return 1;
    }
    MarkStage(StageOpening);
    int written = RenderToFile(job.outputPath, &failure);
    CloseHeadlessOutput();
    MarkStage(StageClosing);
    if (written) return 0;
    if (failure.code == FailureCaptureNoMemory)
        ReportPath("cannot render ", job.outputPath, "out of memory");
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

int RunGenerate(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            PrintHelp();
            return 0;
        }
    }
    GenerateArguments args;
    if (int code = ParseArguments(argc, argv, &args)) return code;
    ApplyArguments(args);
    int code = 0;
    if (args.to.kind == OutputFaces && !ComposeFaceOutputs(args.faceNames)) code = 1;
    if (code == 0 && args.autoload && !Autoload(args.autoload)) code = 1;
    if (code == 0 && OutputIsAnInput(args)) code = 2;
    if (code == 0) {
        if (args.timings) StartStageTimings();
        code = Generate(args);
        if (args.timings) PrintTimings();
        StopStageTimings();
    }
    return code;
}
