// The one sampler behind every output but the sphere map: rows in bands over
// threads, each pixel on its own, so the bytes do not depend on how many
// threads ran.
#include <pthread.h>
#include <string.h>

#include <atomic>

#include "render/cpu_render.h"
#include "render/environment_output.h"
#include "render/sphere_map_geometry.h"

enum { kBandRows = 4, kThreadStackBytes = 256 * 1024 };

void FaceDirection(int face, double u, double v, float direction[3])
{
    const FaceFrame& frame = faceFrames[face];
    float a = (float)(2.0 * u - 1.0), b = (float)(1.0 - 2.0 * v);
    for (int i = 0; i < 3; ++i) direction[i] = frame.forward[i] + a * frame.right[i] + b * frame.up[i];
}

struct RemapRun {
    const RemapJob* job;
    unsigned char* bits;
    size_t rowSize;
    std::atomic<int32_t> nextBand;
};

static unsigned char Quantize(float value)
{
    float v = value + 0.5f;
    return (unsigned char)(v < 0.0f ? 0 : (v >= 255.0f ? 255 : (int32_t)v));
}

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

static void DrawRow(const RemapRun& run, int32_t py)
{
    const RemapJob& job = *run.job;
    unsigned char* row = run.bits + (size_t)(job.height - 1 - py) * run.rowSize;
    for (int32_t px = 0; px < job.width; ++px) {
        float rgb[3];
        PixelAt(job, px, py, rgb);
        row[3 * px] = Quantize(rgb[2]);
        row[3 * px + 1] = Quantize(rgb[1]);
        row[3 * px + 2] = Quantize(rgb[0]);
    }
    memset(row + 3 * (size_t)job.width, 0, run.rowSize - 3 * (size_t)job.width);
}

static void* DrawBands(void* argument)
{
    RemapRun& run = *static_cast<RemapRun*>(argument);
    int32_t height = run.job->height;
    for (;;) {
        int32_t band = run.nextBand.fetch_add(1);
        if ((int64_t)band * kBandRows >= height) return nullptr;
        int32_t end = band * kBandRows + kBandRows < height ? band * kBandRows + kBandRows : height;
        for (int32_t py = band * kBandRows; py < end; ++py) DrawRow(run, py);
    }
}

// A thread that cannot be started leaves its bands to the others.
void RenderRemapped(const RemapJob& job, unsigned char* bits, size_t rowSize)
{
    RemapRun run;
    run.job = &job;
    run.bits = bits;
    run.rowSize = rowSize;
    run.nextBand = 0;
    int32_t count = CpuRenderThreads(job.threads);
    pthread_t threads[MaxCpuThreads];
    int32_t started = 0;
    pthread_attr_t attributes;
    int haveAttributes = pthread_attr_init(&attributes) == 0;
    if (haveAttributes) pthread_attr_setstacksize(&attributes, kThreadStackBytes);
    for (int32_t i = 1; i < count; ++i) {
        if (pthread_create(&threads[started], haveAttributes ? &attributes : nullptr, DrawBands, &run) != 0) break;
        ++started;
    }
    if (haveAttributes) pthread_attr_destroy(&attributes);
    DrawBands(&run);
    for (int32_t i = 0; i < started; ++i) pthread_join(threads[i], nullptr);
}
