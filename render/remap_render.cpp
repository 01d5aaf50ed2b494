// The one sampler behind every output but the sphere map.
#include <string.h>

#include "image/float_image.h"
#include "image/output_format.h"
#include "image/tone_map.h"
#include "render/cpu_output.h"
#include "render/environment_output.h"
#include "render/row_bands.h"
#include "render/sphere_map_geometry.h"
#include "render/stage_timings.h"

void FaceDirection(int face, double u, double v, float direction[3])
{
    const FaceFrame& frame = faceFrames[face];
    float a = (float)(2.0 * u - 1.0), b = (float)(1.0 - 2.0 * v);
    for (int i = 0; i < 3; ++i) direction[i] = frame.forward[i] + a * frame.right[i] + b * frame.up[i];
}

int FacePictureDirection(const void* context, double x, double y, float direction[3])
{
    const FacePicture& picture = *static_cast<const FacePicture*>(context);
    FaceDirection(picture.face, x / picture.faceSize, y / picture.faceSize, direction);
    return 1;
}

struct RemapRun {
    const RemapJob* job;
    unsigned char* bits;
    size_t rowSize;
    FloatImage* floats;  // in place of bits: linear light, top row first
};

// Sample points at the centres of an n x n grid over the pixel; one sample
// is the pixel's centre, where a copy at the same size reads a texel's centre.
static void PixelAt(const RemapJob& job, int32_t px, int32_t py, float rgb[3])
{
    int32_t n = job.samples < 1 ? 1 : job.samples;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            double x = (double)px + ((double)i + 0.5) / (double)n;
            double y = (double)py + ((double)j + 0.5) / (double)n;
            float direction[3], sample[3] = {0.0f, 0.0f, 0.0f};
            if (job.directionAt(job.context, x, y, direction))
                job.environment->colourAt(job.environment->source, direction, sample);
            for (int c = 0; c < 3; ++c) sum[c] += sample[c];
        }
    float weight = 1.0f / (float)(n * n);
    for (int c = 0; c < 3; ++c) rgb[c] = n == 1 ? sum[c] : sum[c] * weight;
}

static void DrawRow(const void* context, int32_t py)
{
    const RemapRun& run = *static_cast<const RemapRun*>(context);
    const RemapJob& job = *run.job;
    if (run.floats) {
        float* row = run.floats->pixels + 3 * (size_t)job.width * (size_t)py;
        for (int32_t px = 0; px < job.width; ++px) PixelAt(job, px, py, row + 3 * px);
        return;
    }
    unsigned char* row = run.bits + (size_t)(job.height - 1 - py) * run.rowSize;
    for (int32_t px = 0; px < job.width; ++px) {
        float rgb[3];
        PixelAt(job, px, py, rgb);
        StoreBgrPixel(row + 3 * px, rgb);
    }
    memset(row + 3 * (size_t)job.width, 0, run.rowSize - 3 * (size_t)job.width);
}

void RenderRemapped(const RemapJob& job, unsigned char* bits, size_t rowSize)
{
    const RemapRun run = {&job, bits, rowSize, nullptr};
    DrawRowsInBands(job.height, job.threads, DrawRow, &run);
}

namespace {
struct ToneMapped {
    const FloatImage* picture;
    double exposure;
};
}  // namespace

static int DrawEightBit(const void* context, unsigned char* bits, size_t rowSize, Failure*)
{
    RenderRemapped(*static_cast<const RemapJob*>(context), bits, rowSize);
    return 1;
}

static int DrawToneMapped(const void* context, unsigned char* bits, size_t rowSize, Failure*)
{
    const ToneMapped& tone = *static_cast<const ToneMapped*>(context);
    ToneMapToBottomUpBgr(*tone.picture, tone.exposure, bits, rowSize);
    return 1;
}

int WriteRemapped(const char* path, const RemapJob& job, const FloatOutputOptions* floatOutput, Failure* failure)
{
    if (!floatOutput) return WriteRowsAsBmpOrPng(path, job.width, job.height, DrawEightBit, &job, failure);
    FloatImage picture = {};
    if (!AllocateFloatImage(&picture, job.width, job.height, failure)) return 0;
    const RemapRun run = {&job, nullptr, 0, &picture};
    DrawRowsInBands(job.height, job.threads, DrawRow, &run);
    int written = 0;
    if (IsHdrOutputPath(path)) {
        MarkStage(StageRendering);
        written = WriteHdrOutputFile(path, picture, floatOutput->precision, failure);
        MarkStage(StageWriting);
    } else {
        const ToneMapped tone = {&picture, floatOutput->exposure};
        written = WriteRowsAsBmpOrPng(path, job.width, job.height, DrawToneMapped, &tone, failure);
    }
    ReleaseFloatImage(&picture);
    return written;
}
