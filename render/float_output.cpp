#include "render/float_output.h"

#include "image/float_image.h"
#include "image/output_format.h"
#include "image/tone_map.h"
#include "render/cpu_output.h"
#include "render/cpu_render.h"
#include "render/generation.h"
#include "render/stage_timings.h"

namespace {

struct ToneMapped {
    const FloatImage* map;
    double exposure;
};

int DrawToneMapped(const void* context, unsigned char* bits, size_t rowSize, Failure*)
{
    const ToneMapped& job = *static_cast<const ToneMapped*>(context);
    ToneMapToBottomUpBgr(*job.map, job.exposure, bits, rowSize);
    return 1;
}

}  // namespace

int WriteSphereMapFloat(const char* path, const Environment& environment, const FloatOutputOptions& options,
                        Failure* failure)
{
    const RenderSettings& settings = generation.settings;
    if (!CpuSettingsAllowed(settings, 3 * (size_t)(settings.width > 0 ? settings.width : 0), failure)) return 0;
    FloatImage map = {};
    if (!AllocateFloatImage(&map, settings.width, settings.height, failure)) return 0;
    int written = 0;
    if (RenderSphereMapCpuFloat(settings, environment, &map, failure)) {
        if (IsHdrOutputPath(path)) {
            MarkStage(StageRendering);
            written = WriteHdrOutputFile(path, map, options.precision, failure);
            MarkStage(StageWriting);
        } else {
            const ToneMapped job = {&map, options.exposure};
            written = WriteRowsAsBmpOrPng(path, settings.width, settings.height, DrawToneMapped, &job, failure);
        }
    }
    ReleaseFloatImage(&map);
    return written;
}
