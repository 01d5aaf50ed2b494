// lumivex-cli generate's options: one row each, read by the parser and
// printed by --help.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "image/cube_layout.h"
#include "image/format_table.h"
#include "render/cpu_render.h"
#include "tools/cli_generate_arguments.h"
#include "tools/cli_memory_check.h"
#include "tools/cli_options.h"
#include "tools/cli_text.h"

// Turns the command line of generate into a GenerateArguments and prints its help, both from one
// table of rows. A row names its reader, a number in which that tells the reader what to set, and
// the low and high bounds for readers that use them. Readers give 1 for an accepted value and 0
// for a refused one, and reach the arguments through an untyped target pointer.
// ParseGenerateArguments sets the defaults, answers a request for help, lets the rows overwrite
// single fields, and finally has the options checked against one another.
const char* const defaultOutputName = "Untitled.bmp";
// The help texts give the defaults as numbers.
static_assert(DefaultTessellation == 150 && DefaultOutputSize == 512, "the help texts' defaults");

// The cast holds only because ParseGenerateArguments hands its GenerateArguments to
// ParseCliOptions as the target; a command with another target type cannot share these readers.
static GenerateArguments& Args(void* target) { return *static_cast<GenerateArguments*>(target); }

// Both ends belong to the range. The value is taken as 64 bits so that callers can test it before
// narrowing to int32_t; a number too large for 32 bits is refused and not wrapped.
static int InRange(const CliOption& option, int64_t value) { return value >= option.low && value <= option.high; }

// The row's which is the index into faces. The text is kept by pointer, so it must live as long as
// the arguments do, and a second call for the same face replaces the first name.
static int ReadFace(const CliOption& option, const char* value, void* target)
{
    Args(target).faces[option.which] = value;
    return 1;
}

// The order must match the fields array in ReadPath, which these values index. A new value needs
// its pointer at the same place there.
enum PathField { PathAutoload, PathCubemap, PathCross, PathEquirect, PathOutput, PathFormat };

static int ReadPath(const CliOption& option, const char* value, void* target)
{
    GenerateArguments& args = Args(target);
    // Pointers to the members, so that one reader serves six options. The row's which picks the
    // entry without a bounds check, so rows using ReadPath must carry a PathField value.
    const char** fields[] = {&args.autoload, &args.cubemap, &args.cross, &args.equirect, &args.output, &args.formatName};
    *fields[option.which] = value;
    return 1;
}

// Here which is the projection of the probe picture. Both probe options share the path and
// projection fields, so a second one overwrites the first; probeCount still goes up, which lets
// CheckSources refuse the pair.
static int ReadProbe(const CliOption& option, const char* value, void* target)
{
    GenerateArguments& args = Args(target);
    args.probe = value;
    args.probeProjection = (SphereProjection)option.which;
    ++args.probeCount;
    return 1;
}

// Unlike the path and count numbers, these are matched by name in the switch of ReadFlag, so their
// order does not matter.
enum Flag { FlagNoFillCorners, FlagUnmirrored, FlagFloat, FlagTimings, FlagQuiet, FlagVerbose, FlagHelp };

// Takes no value, so the text parameter is unnamed and unused. The options are plain switches and
// nothing is refused here.
static int ReadFlag(const CliOption& option, const char*, void* target)
{
    GenerateArguments& args = Args(target);
    switch ((Flag)option.which) {
    case FlagNoFillCorners: args.requested.fillCorners = 0; break;
    case FlagUnmirrored: args.requested.view = ProbeUnmirrored; break;
    case FlagFloat: args.fullFloat = 1; break;
    case FlagTimings: args.timings = 1; break;
    // Quiet and verbose clear each other, so the later of the two on the command line wins and
    // both are never set together.
    case FlagQuiet: args.quiet = 1, args.verbose = 0; break;
    case FlagVerbose: args.verbose = 1, args.quiet = 0; break;
    // Only notes the request; ParseGenerateArguments looks at it after parsing and then skips the
    // checks.
    case FlagHelp: args.help = 1; break;
    }
    return 1;
}

// Splits the text at the first x or X and reads both sides as whole numbers. For 640x480 the mark
// is at index 3, so the width is read from the first three characters and the height from the 480
// after it. Nothing is stored until both numbers are read and in range.
static int ReadSize(const CliOption& option, const char* value, void* target)
{
    GenerateArguments& args = Args(target);
    const char* cross = strpbrk(value, "xX");
    int64_t width = 0, height = 0;
    // The test for a missing mark has to stay first, as the length of the width and the start of
    // the height are both computed from it.
    if (!cross || !ReadWholeNumber(value, (size_t)(cross - value), &width) ||
        !ReadWholeNumber(cross + 1, strlen(cross + 1), &height) || !InRange(option, width) || !InRange(option, height))
        return 0;
    // Narrowing is harmless after InRange, whose upper bound is MaxCpuOutputSize.
    args.requested.width = (int32_t)width;
    args.requested.height = (int32_t)height;
    // Lets later code tell a size the user asked for from the default, even when both are 512x512.
    // CheckOutputKind tests the shape only when this is set.
    args.sizeGiven = 1;
    return 1;
}

// Indexes the fields array in ReadCount, so both must keep the same order.
enum CountField { CountTessellation, CountSamples, CountThreads };

// One reader for three settings: the row brings the bounds and which brings the field. The setting
// keeps its earlier value when the text is not a whole number or lies outside the range.
static int ReadCount(const CliOption& option, const char* value, void* target)
{
    RenderSettings& requested = Args(target).requested;
    int32_t* fields[] = {&requested.tessellation, &requested.samples, &requested.threads};
    int64_t count = 0;
    if (!ReadWholeNumber(value, strlen(value), &count) || !InRange(option, count)) return 0;
    *fields[option.which] = (int32_t)count;
    return 1;
}

// A decimal number as strtod reads it in the C locale, and nothing else.
static int ReadReal(const CliOption& option, const char* text, double* value)
{
    char* end = nullptr;
    *value = strtod(text, &end);
    // An empty text leaves end at text and is refused, and so is anything left over after the
    // number, such as 2EV. A NaN fails both comparisons, and an infinity lies outside finite
    // bounds.
    return end != text && !*end && *value >= option.low && *value <= option.high;
}

// ReadReal writes straight into exposure, even for a number it then refuses, so exposureGiven is
// what says that the value counts.
static int ReadExposure(const CliOption& option, const char* value, void* target)
{
    GenerateArguments& args = Args(target);
    if (!ReadReal(option, value, &args.exposure)) return 0;
    args.exposureGiven = 1;
    return 1;
}

// The row's bounds are zeros and play no part; ReadMemorySize has its own limits.
static int ReadMaxMemory(const CliOption&, const char* value, void* target)
{
    return ReadMemorySize(value, &Args(target).maxMemory);
}

// Three numbers of degrees, as strtod reads them, separated by commas.
static int ReadRotation(const CliOption& option, const char* text, void* target)
{
    // Held locally until all three are accepted, so a refused text changes nothing in the
    // arguments.
    double angles[3];
    const char* at = text;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        angles[i] = strtod(at, &end);
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // refused too.
        if (end == at || !(angles[i] >= option.low && angles[i] <= option.high)) return 0;
        // A comma must follow the first two numbers and the end of the text the third. With 90,0,0
        // the stops are a comma, a comma and the terminator; 90,0 fails at the second number, and
        // 90,0,0,5 fails at the third.
        if (*end != (i < 2 ? ',' : 0)) return 0;
        // Steps over the comma. After the third number this points past the terminator, but the
        // loop ends there and it is not read.
        at = end + 1;
    }
    GenerateArguments& args = Args(target);
    // Set even for 0,0,0, which is why --renderer gl refuses that rotation as well.
    args.rotated = 1;
    args.yaw = angles[0], args.pitch = angles[1], args.roll = angles[2];
    return 1;
}

// The name is looked up only to refuse an unknown one; the text itself is stored, not the layout
// it names. Whether --cross is there to use it is tested by CheckSources, since the two options
// may come in either order.
static int ReadLayout(const CliOption&, const char* value, void* target)
{
    if (CubeLayoutNamed(value) == CubeLayoutNone) return 0;
    Args(target).layout = value;
    return 1;
}

// The comparison is exact, so GL in capitals is refused. A later cpu clears an earlier gl.
static int ReadRenderer(const CliOption&, const char* value, void* target)
{
    if (strcmp(value, "gl") != 0 && strcmp(value, "cpu") != 0) return 0;
    Args(target).gl = strcmp(value, "gl") == 0;
    return 1;
}

static int ReadProjection(const CliOption&, const char* value, void* target)
{
    GenerateArguments& args = Args(target);
    if (!ProjectionFromName(value, &args.requested.projection)) return 0;
    // Also resets the output kind, so the last option wins: --to equirect --projection angular
    // gives an angular sphere map and no panorama.
    args.to = OutputChoice{OutputSphereMap, CubeLayoutNone};
    return 1;
}

// Tries the sphere map names first, since those set two fields, the projection and the kind. Other
// names go to OutputKindNamed, whose result decides whether the value is accepted.
static int ReadTo(const CliOption&, const char* value, void* target)
{
    GenerateArguments& args = Args(target);
    if (ProjectionFromName(value, &args.requested.projection)) {
        args.to = OutputChoice{OutputSphereMap, CubeLayoutNone};
        return 1;
    }
    return OutputKindNamed(value, &args.to);
}

static int ReadFaceNames(const CliOption&, const char* value, void* target)
{
    GenerateArguments& args = Args(target);
    // A negative number marks an unknown name. It is stored before it is tested, so faceNames is
    // only usable when the reader returned 1.
    args.faceNames = FaceNameSchemeNamed(value);
    return args.faceNames >= 0;
}

// Shared by the rows that take a file, so that they describe the expected value in the same words.
static const char* const aFile = "a file name";

// In the order --help lists them.
static const CliOption generateOptions[] = {
    {"--front", 0, "FILE", ReadFace, Front, 0, 0, aFile, "the face in front (-z); the six face options name one file each"},
    {"--back", 0, "FILE", ReadFace, Back, 0, 0, aFile, "the face behind (+z)"},
    {"--left", 0, "FILE", ReadFace, Left, 0, 0, aFile, "the face on the left (-x)"},
    {"--right", 0, "FILE", ReadFace, Right, 0, 0, aFile, "the face on the right (+x)"},
    {"--top", 0, "FILE", ReadFace, Top, 0, 0, aFile, "the face above (+y)"},
    {"--bottom", 0, "FILE", ReadFace, Bottom, 0, 0, aFile, "the face below (-y)"},
    {"--autoload", 0, "FILE", ReadPath, PathAutoload, 0, 0, aFile,
     "any one file of a set named BASE_FR.EXT, BASE_BK.EXT, BASE_LT.EXT, BASE_RT.EXT, BASE_TP.EXT, BASE_BT.EXT "
     "(the tags in any case); the six are taken from its folder. Also the sets of other tools, in any case, after "
     "_ - or . or alone (posx.png): posx negx posy negy posz negz, px nx ..., right left top bottom front back, "
     "F R B L U D (U up, D down); +z is Front. A folder with two sets for the name (sky_posx and sky_POSX) is "
     "refused"},
    {"--cubemap", 0, "FILE", ReadPath, PathCubemap, 0, 0, aFile,
     "a DDS cube map holding all six faces (uncompressed, DXT1, DXT3, DXT5; the top mip level of each): +Z is "
     "Front, -Z Back, -X Left, +X Right, +Y Top, -Y Bottom, as Direct3D sees them from the centre, none turned"},
    {"--cross", 0, "FILE", ReadPath, PathCross, 0, 0, aFile,
     "one picture (any face format) of six square faces, its layout told by its shape: hcross 4 x 3 (row 1: Left "
     "Front Right Back, Top above and Bottom below Front), vcross 3 x 4 (Top; Left Front Right; Bottom; then Back "
     "turned by 180 degrees), hstrip 6 x 1 or vstrip 1 x 6 (Right Left Top Bottom Front Back, the Direct3D order, "
     "none turned)"},
    {"--layout", 0, "L", ReadLayout, 0, 0, 0, "hcross, vcross, hstrip or vstrip",
     "names the layout of --cross instead of its shape: hcross, vcross, hstrip or vstrip"},
    {"--equirect", 0, "FILE", ReadPath, PathEquirect, 0, 0, aFile,
     "an equirectangular panorama (2:1), sampled directly: its centre is Front, its top edge straight up (CPU "
     "renderer only)"},
    {"--mirror-ball", 0, "FILE", ReadProbe, ProjectionMirrorBall, 0, 0, aFile,
     "a light probe: a square picture (any face format) of a mirrored ball, as --projection describes it (the "
     "light-probe view unless --unmirrored). A probe has no detail at its rim: a direction whose point falls "
     "within a pixel of the rim (for a mirror ball, the directions close to straight behind) takes the colour one "
     "pixel inside it, so the background outside the disc is never read (CPU renderer only)"},
    {"--angular", 0, "FILE", ReadProbe, ProjectionAngular, 0, 0, aFile,
     "the same for an angular map, the disc inscribed in the square"},
    {"--rotate", 0, "Y,P,R", ReadRotation, 0, -36000, 36000, "YAW,PITCH,ROLL in degrees, each {low} to {high}",
     "turn the view before any output, in degrees: yaw to the right, pitch up, roll clockwise, in that order "
     "(90,0,0 puts Right at the centre)"},
    {"--size", 0, "WxH", ReadSize, 0, 1, MaxCpuOutputSize, "WxH, W and H each {low} to {high}",
     "output size (default 512x512), W and H each {low} to {high} (--renderer gl takes at most 4096, as the "
     "desktop program does)"},
    {"--tessellation", 0, "N", ReadCount, CountTessellation, MinTessellation, MaxTessellation,
     "a whole number from {low} to {high}", "rings and sectors of the classic disc (default 150, {low} to {high})"},
    {"--no-fill-corners", 0, nullptr, ReadFlag, FlagNoFillCorners, 0, 0, nullptr,
     "leave the corners outside the disc black (default: filled; classic fills them from Left, Right, Top and "
     "Bottom; mirror-ball and angular go on past the rim, as if the view kept turning beyond straight behind)"},
    {"--projection", 0, "P", ReadProjection, 0, 0, 0, "classic, mirror-ball or angular",
     "classic (default): the desktop program's map. mirror-ball and angular are light probes as OpenGL's "
     "GL_SPHERE_MAP, Blender's Mirror Ball and the angular light-probe format take them: Front at the centre, Top "
     "up, the view reversed as in a mirror (Left right of the centre), Back on the rim. Point (x, y) of the square "
     "(-1 to 1, y up, r = |(x, y)|) shows d = (-x/r sin t, y/r sin t, -cos t) (Front -z, Right +x, Top +y) with "
     "t = 2 asin r (mirror-ball) or pi r (angular); direction d lies at (x, y) = r (-d_x, d_y) / |(d_x, d_y)|, "
     "t = acos(-d_z / |d|), r = sin(t / 2) (mirror-ball) or t / pi (angular)"},
    {"--to", 0, "KIND", ReadTo, 0, 0, 0,
     "classic, mirror-ball, angular, equirect, faces, hcross, vcross, hstrip, vstrip or cubemap",
     "what to write: classic (default), mirror-ball or angular (the sphere maps of --projection, a synonym); "
     "equirect, a 2:1 panorama (centre Front, turning right goes right, top row straight up); faces, six files "
     "BASE_FR.EXT ... BASE_BT.EXT from -o BASE.EXT (the names --autoload reads); hcross, vcross, hstrip, vstrip, "
     "the layouts --cross reads; cubemap, a DDS cube map (32-bit BGRA, +X -X +Y -Y +Z -Z as --cubemap reads it). "
     "For these --size is the picture's size; without it each face keeps the input's resolution: a face of the "
     "input's size, or of a quarter of a panorama's width; a panorama 4 x face by 2 x face. Each pixel is read "
     "bilinearly on the face its direction falls on (no seams), --samples N x N a pixel; faces copied at their "
     "own size are exact. All but cubemap are drawn in linear light as the sphere map is"},
    {"--face-names", 0, "S", ReadFaceNames, 0, 0, 0, "lumivex, posx, px or words",
     "the names of --to faces: lumivex (default: _FR _BK _LT _RT _TP _BT), posx (_posx _negx _posy _negy _posz "
     "_negz), px (_px _nx _py _ny _pz _nz), words (_right _left _top _bottom _front _back); +x is Right, +y Top, "
     "+z Front, as in a DDS cube map"},
    {"--unmirrored", 0, nullptr, ReadFlag, FlagUnmirrored, 0, 0, nullptr,
     "mirror-ball and angular as the fisheye view from the centre instead (Right right of the centre): the same "
     "with x and d_x not negated"},
    {"--samples", 0, "N", ReadCount, CountSamples, 1, MaxCpuSamples, "a whole number from {low} to {high}",
     "N x N samples a pixel, averaged (default 1, {low} to {high})"},
    {"--threads", 0, "N", ReadCount, CountThreads, 0, MaxCpuThreads,
     "a whole number from {low} to {high} ({low}: one per core)",
     "threads drawing the map (default {low}: one per core, at most {high})"},
    {"--renderer", 0, "cpu|gl", ReadRenderer, 0, 0, 0, "cpu or gl",
     "cpu (default) or gl: the desktop program's GL pass on an off-screen surface, giving exactly the preview "
     "window's pixels (classic only)"},
    {"--output", 'o', "OUT", ReadPath, PathOutput, 0, 0, aFile,
     "the output file (default Untitled.bmp in the current folder); its extension picks the format: .bmp (24-bit), "
     ".png, .hdr or .pic (Radiance RGBE, run-length scanlines), .exr (OpenEXR, half floats, PIZ compression), "
     ".dds for --to cubemap. Any other name is refused. - writes to the standard output (not a terminal) in the "
     "format --format or FORMAT:- names (--to cubemap needs none); a device or a FIFO (/dev/stdout) without an "
     "extension is written as BMP unless --format says otherwise"},
    {"--format", 0, "NAME", ReadPath, PathFormat, 0, 0, "bmp, png, hdr, exr or dds",
     "write that format whatever the name: the format of .bmp, .png, .hdr, .exr or .dds, named without its dot; "
     "png:OUT does the same, as ImageMagick reads it"},
    {"--exposure", 0, "EV", ReadExposure, 0, -64, 64, "a number of stops from {low} to {high}",
     "an 8-bit output of the linear map is the values times 2^EV (default 0, {low} to {high}), clipped to 1, then "
     "sRGB-encoded: at 0 EV 1.0 is 255 and 0.25 is 137"},
    {"--float", 0, nullptr, ReadFlag, FlagFloat, 0, 0, nullptr, "an .exr output of 32-bit floats (default: half floats)"},
    {"--max-memory", 0, "SIZE", ReadMaxMemory, 0, 0, 0, "a size such as 4G or 512M, at least 1M",
     "the most the run may hold (4G, 512M ...; default: three quarters of this machine's memory): inputs and "
     "output are sized from the files' headers first, and a run that cannot fit is refused before it loads"},
    {"--timings", 0, nullptr, ReadFlag, FlagTimings, 0, 0, nullptr,
     "print the time of each stage (loading ... writing) to stderr"},
    {"--quiet", 'q', nullptr, ReadFlag, FlagQuiet, 0, 0, nullptr,
     "no progress and no list of the files written; failures are still told"},
    {"--verbose", 'v', nullptr, ReadFlag, FlagVerbose, 0, 0, nullptr,
     "say on stderr what is read and what is written"},
    {"--help", 'h', nullptr, ReadFlag, FlagHelp, 0, 0, nullptr, "this text"},
};

// The row count is computed from the array, so a row added to the table reaches the parser and the
// help without a change here. AsksForHelp, ParseCliOptions and PrintOptionHelp are all given this
// one object.
static const CliCommand generateCommand = {"generate", generateOptions,
                                           (int)(sizeof generateOptions / sizeof generateOptions[0])};

// The choices inside the parentheses mirror the rules of CheckSources; a new source has to be
// added in both places.
static const char* const usage =
    "usage: lumivex-cli generate (--front F --back B --left L --right R --top T --bottom M\n"
    "                             | --autoload FILE | --cubemap FILE.dds\n"
    "                             | --cross FILE [--layout hcross|vcross|hstrip|vstrip]\n"
    "                             | --equirect FILE | --mirror-ball FILE | --angular FILE)\n"
    "                            [-o OUT] [options]\n";

// Prints the usage, a paragraph with the readable formats, the rows of the table and the exit
// codes, all to standard output.
void PrintGenerateHelp(void)
{
    printf("%s\n", usage);
    char formats[256];
    // When the list cannot be made, an empty string stands in, so the formatting below still has a
    // valid text.
    if (!ListImageExtensions(formats, sizeof formats)) formats[0] = 0;
    static const char* const description =
        "Renders the sphere map of six cube faces (%s) and writes it in the format of the output's extension. "
        "HDR faces (hdr, pic, exr), an HDR output or --exposure draw the map in linear light: 8-bit faces are then "
        "taken as sRGB and decoded. 8-bit faces to an 8-bit output are drawn from their stored values, as the "
        "desktop program draws them. A long run shows its progress on stderr when that is a terminal.";
    // Room for both texts and the terminator. The two characters of %s are counted although they
    // are replaced, so the sentence cannot be cut short.
    size_t size = strlen(description) + strlen(formats) + 1;
    // If the allocation fails, only this paragraph is left out; the option list and exit codes are
    // still printed.
    if (char* sentence = static_cast<char*>(malloc(size))) {
        snprintf(sentence, size, description, formats);
        PutWrapped(sentence, 92);
        free(sentence);
    }
    printf("\n");
    PrintOptionHelp(generateCommand);
    printf("\nOptions take their value as --size 64x64, --size=64x64, -o OUT or -oOUT; -- ends the options.\n"
           "Exit status: 0 written, 1 generation or writing failed, 2 wrong arguments.\n");
}

// Gives 0 when the arguments can be used or help was asked for, and a nonzero exit code otherwise.
// After a request for help the checks have not run and no output target is chosen, so a caller has
// to look at out->help before it uses the rest.
int ParseGenerateArguments(int argc, char** argv, GenerateArguments* out)
{
    *out = GenerateArguments{};
    // Has to come before parsing, as the readers overwrite single settings and leave the others at
    // these defaults.
    out->requested = defaultRenderSettings;
    // Asked before any option is read, so a request found here is answered without judging the
    // rest of the line.
    if (AsksForHelp(generateCommand, argc, argv)) {
        out->help = 1;
        return 0;
    }
    // There can be no more operands than arguments, so argc entries are enough. The extra one
    // keeps the request above zero bytes when argc is 0, where calloc may return null and look
    // like a failure.
    const char** operands = static_cast<const char**>(calloc((size_t)argc + 1, sizeof *operands));
    if (!operands) {
        fprintf(stderr, "lumivex-cli: out of memory\n");
        return 1;
    }
    int operandCount = 0;
    int code = ParseCliOptions(generateCommand, argc, argv, out, operands, &operandCount);
    // generate takes no operands, so the first one is named as the error, unless parsing already
    // failed with a code of its own. The array is still needed here and is freed just after.
    if (code == 0 && operandCount > 0) code = UsageError("generate", "unexpected argument", operands[0]);
    free(operands);
    if (code || out->help) return code;
    return CheckGenerateArguments(out);
}
