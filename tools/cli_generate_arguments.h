// lumivex-cli generate's arguments as given, and the reading of them.
#pragma once

#include "render/render_settings.h"
#include "tools/cli_output_kind.h"
#include "tools/cli_output_name.h"

struct GenerateArguments {
    const char* faces[6];  // CubeFace order
    const char* autoload;
    RenderSettings requested;  // as given, each value within its option's range
    const char* output;        // -o as given, "-" for the standard output
    const char* formatName;    // --format
    OutputTarget target;       // where and in which format the output goes, once read
    int timings;
    int help;  // --help
    int quiet, verbose;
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
    int probeCount;     // how many were given: one at most
    SphereProjection probeProjection;
    int rotated;  // --rotate
    double yaw, pitch, roll;
    uint64_t maxMemory;  // --max-memory, 0 for the default
};

// The default output when -o is not given, in the current folder.
extern const char* const defaultOutputName;

// 0 when the arguments are understood and consistent, or ask for --help
// (help set, nothing else read); otherwise 2 after the one-line message.
[[nodiscard]] int ParseGenerateArguments(int argc, char** argv, GenerateArguments* out);

// HDR faces, an HDR output or an exposure to apply: the map is drawn in
// linear light, on the CPU.
[[nodiscard]] int DrawnInLinearLight(const GenerateArguments& args);

// The face size --size gives an output other than a sphere map, 0 when it
// gives none that output can have.
[[nodiscard]] int32_t FaceSizeOfOutputSize(const OutputChoice& to, int32_t width, int32_t height);

void PrintGenerateHelp(void);

// The arguments read, checked together: one source of faces, an output the
// renderer can draw, its name and format. 0 when they hold; otherwise 2
// after the one-line message.
[[nodiscard]] int CheckGenerateArguments(GenerateArguments* args);
