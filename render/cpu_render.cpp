#include "render/cpu_render.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <thread>

#include "render/classic_map.h"
#include "render/row_bands.h"

struct RenderJob {
    const RenderSettings* settings;
    const Environment* environment;
    const ClassicMap* classic;  // set for the classic projection
    unsigned char* bits;
    size_t rowSize;
    FloatImage* floats;  // set for the float path, in place of bits
    float scaleX, scaleY;  // from pixels to the window's -1 to 1
};

// The colour at one sample point, in pixel (px, py): 0..255 from an 8-bit
// environment, linear light from a float one.
static void SampleAt(const RenderJob& job, int32_t px, int32_t py, float x, float y, float rgb[3])
{
    const RenderSettings& settings = *job.settings;
    const Environment& environment = *job.environment;
    float direction[3];
    if (settings.projection == ProjectionClassic) {
        if (environment.cubeFaces) {
            int32_t frame[3];
            ClassicFrameAt(*job.classic, px, py, x, y, frame);
            for (int c = 0; c < 3; ++c) rgb[c] = (float)frame[c];
            return;
        }
        if (ClassicDirectionAt(*job.classic, px, py, x, y, direction)) {
            environment.colourAt(environment.source, direction, rgb);
            return;
        }
    } else if (ProbeDirection(settings.projection, settings.view, x, y, direction) || settings.fillCorners == 1) {
        environment.colourAt(environment.source, direction, rgb);
        return;
    }
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
}

// The pixel's colour: sample points sit at the centres of an n x n grid over
// the pixel, so n samples a pixel see what one sample a pixel would at n
// times the size.
static void PixelAt(const RenderJob& job, int32_t px, int32_t py, float rgb[3])
{
    const RenderSettings& settings = *job.settings;
    int32_t n = settings.samples;
    float scaleX = job.scaleX, scaleY = job.scaleY;
    if (n == 1) {  // the sample at the pixel's centre, as the GL samples it
        SampleAt(job, px, py, ((float)px + 0.5f) * scaleX - 1.0f, ((float)py + 0.5f) * scaleY - 1.0f, rgb);
        return;
    }
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            float x = ((float)px + ((float)i + 0.5f) / (float)n) * scaleX - 1.0f;
            float y = ((float)py + ((float)j + 0.5f) / (float)n) * scaleY - 1.0f;
            float sample[3];
            SampleAt(job, px, py, x, y, sample);
            for (int c = 0; c < 3; ++c) sum[c] += sample[c];
        }
    float weight = 1.0f / (float)(n * n);
    for (int c = 0; c < 3; ++c) rgb[c] = sum[c] * weight;
}

enum { ProbeRun = 32 };

// Pixels start to start + count - 1 of row py, one sample each, for the
// mirror-ball and angular maps: the directions of the run first, then their
// colours, two loops of independent steps that the processor overlaps
// better than one long chain a pixel. The same colours as PixelAt's.
static void ProbeRunAt(const RenderJob& job, int32_t py, int32_t start, int32_t count, float rgb[][3])
{
    const RenderSettings& settings = *job.settings;
    const Environment& environment = *job.environment;
    float y = ((float)py + 0.5f) * job.scaleY - 1.0f;
    float d[ProbeRun][3];
    int shown[ProbeRun];
    for (int32_t i = 0; i < count; ++i)
        shown[i] = ProbeDirection(settings.projection, settings.view, ((float)(start + i) + 0.5f) * job.scaleX - 1.0f,
                                  y, d[i]) ||
                   settings.fillCorners == 1;
    for (int32_t i = 0; i < count; ++i) {
        if (shown[i])
            environment.colourAt(environment.source, d[i], rgb[i]);
        else
            rgb[i][0] = rgb[i][1] = rgb[i][2] = 0.0f;
    }
}

// The probe maps' rows a run at a time, as bytes (floats null) or as linear light.
static int DrawProbeRow(const RenderJob& job, int32_t py, unsigned char* bgr, float* floats)
{
    const RenderSettings& settings = *job.settings;
    if (settings.samples != 1 || settings.projection == ProjectionClassic) return 0;
    for (int32_t start = 0; start < settings.width; start += ProbeRun) {
        int32_t count = settings.width - start < ProbeRun ? settings.width - start : ProbeRun;
        float rgb[ProbeRun][3];
        ProbeRunAt(job, py, start, count, rgb);
        for (int32_t i = 0; i < count; ++i)
            if (floats)
                memcpy(floats + 3 * (size_t)(start + i), rgb[i], sizeof(rgb[i]));
            else
                StoreBgrPixel(bgr + 3 * (size_t)(start + i), rgb[i]);
    }
    return 1;
}

// Row py, counted from the bottom, as B, G, R bytes or as linear light.
static void DrawBgrRow(const RenderJob& job, int32_t py, unsigned char* row)
{
    const RenderSettings& settings = *job.settings;
    if (DrawProbeRow(job, py, row, nullptr)) return;
    if (job.classic && job.environment->cubeFaces && settings.samples == 1) {
        // The frame is whole levels already: stored as they are, as the
        // rounding of the general path would leave them.
        ClassicRowAt(*job.classic, py, job.scaleX, ((float)py + 0.5f) * job.scaleY - 1.0f, row);
        return;
    }
    for (int32_t px = 0; px < settings.width; ++px) {
        float rgb[3];
        PixelAt(job, px, py, rgb);
        StoreBgrPixel(row + 3 * px, rgb);
    }
}

static void DrawFloatRow(const RenderJob& job, int32_t py, float* row)
{
    if (DrawProbeRow(job, py, nullptr, row)) return;
    for (int32_t px = 0; px < job.settings->width; ++px) PixelAt(job, px, py, row + 3 * px);
}

// Into the DIB's bytes, or into the float picture, whose rows run from the top.
static void DrawRow(const void* context, int32_t py)
{
    const RenderJob& job = *static_cast<const RenderJob*>(context);
    const RenderSettings& settings = *job.settings;
    if (job.floats) {
        DrawFloatRow(job, py, job.floats->pixels + 3 * (size_t)settings.width * (size_t)(settings.height - 1 - py));
        return;
    }
    unsigned char* row = job.bits + (size_t)py * job.rowSize;
    DrawBgrRow(job, py, row);
    memset(row + 3 * (size_t)settings.width, 0, job.rowSize - 3 * (size_t)settings.width);
}

int32_t CpuRenderThreads(int32_t requested)
{
    if (requested > 0) return requested < MaxCpuThreads ? requested : MaxCpuThreads;
    // The standard library asks the system (sysconf on Linux, the processor
    // count on Windows); 0 means it could not tell.
    long cores = (long)std::thread::hardware_concurrency();
    return cores < 1 ? 1 : (cores > MaxCpuThreads ? MaxCpuThreads : (int32_t)cores);
}

int CpuSettingsAllowed(const RenderSettings& s, size_t rowSize, Failure* failure)
{
    if (s.width < 1 || s.height < 1 || s.width > MaxCpuOutputSize || s.height > MaxCpuOutputSize)
        return Fail(failure, FailureSizeOutOfRange);
    if (s.samples < 1 || s.samples > MaxCpuSamples) return Fail(failure, FailureSamplesOutOfRange);
    if (s.projection < ProjectionClassic || s.projection > ProjectionAngular)
        return Fail(failure, FailureUnknownProjection);
    if (rowSize < 3 * (size_t)s.width) return Fail(failure, FailureRowsTooShort);
    return 1;
}

// The classic map's tables when the projection needs them.
static int PrepareClassic(const RenderSettings& settings, const Environment& environment, ClassicMap** made,
                          Failure* failure)
{
    *made = nullptr;
    if (settings.projection != ProjectionClassic) return 1;
    ClassicMap* classic = static_cast<ClassicMap*>(malloc(sizeof(ClassicMap)));
    if (!classic) return Fail(failure, FailureDiscNoMemory);
    if (!BuildClassicMap(environment.cubeFaces, settings.width, settings.height, settings.tessellation,
                         settings.fillCorners, classic)) {
        free(classic);
        return Fail(failure, FailureTessellationOutOfRange);
    }
    *made = classic;
    return 1;
}

static int Render(const RenderSettings& settings, const Environment& environment, unsigned char* bits,
                  size_t rowSize, FloatImage* floats, Failure* failure)
{
    ClassicMap* classic = nullptr;
    if (!PrepareClassic(settings, environment, &classic, failure)) return 0;
    const RenderJob job = {&settings, &environment, classic, bits, rowSize, floats,
                           2.0f / (float)settings.width, 2.0f / (float)settings.height};
    DrawRowsInBands(settings.height, settings.threads, DrawRow, &job);
    free(classic);
    return 1;
}

int RenderSphereMapCpu(const RenderSettings& settings, const Environment& environment, unsigned char* bits,
                       size_t rowSize, Failure* failure)
{
    if (!CpuSettingsAllowed(settings, rowSize, failure)) return 0;
    return Render(settings, environment, bits, rowSize, nullptr, failure);
}

int RenderSphereMapCpuFloat(const RenderSettings& settings, const Environment& environment, FloatImage* map,
                            Failure* failure)
{
    if (!CpuSettingsAllowed(settings, 3 * (size_t)(settings.width > 0 ? settings.width : 0), failure)) return 0;
    if (!map->pixels || map->width != settings.width || map->height != settings.height)
        return Fail(failure, FailureRowsTooShort);
    return Render(settings, environment, nullptr, 0, map, failure);
}

struct CpuMapRows {
    RenderSettings settings;
    RenderJob job;
};

int PrepareCpuMapRows(const RenderSettings& settings, const Environment& environment, CpuMapRows** made,
                      Failure* failure)
{
    *made = nullptr;
    if (!CpuSettingsAllowed(settings, 3 * (size_t)(settings.width > 0 ? settings.width : 0), failure)) return 0;
    CpuMapRows* rows = static_cast<CpuMapRows*>(calloc(1, sizeof(CpuMapRows)));
    if (!rows) return Fail(failure, FailureDiscNoMemory);
    rows->settings = settings;
    ClassicMap* classic = nullptr;
    if (!PrepareClassic(settings, environment, &classic, failure)) {
        free(rows);
        return 0;
    }
    rows->job = {&rows->settings, &environment, classic, nullptr, 0, nullptr, 2.0f / (float)settings.width,
                 2.0f / (float)settings.height};
    *made = rows;
    return 1;
}

void DrawCpuMapRow(const CpuMapRows* rows, int32_t top, unsigned char* bgr)
{
    DrawBgrRow(rows->job, rows->settings.height - 1 - top, bgr);
}

void DrawCpuMapFloatRow(const CpuMapRows* rows, int32_t top, float* rgb)
{
    DrawFloatRow(rows->job, rows->settings.height - 1 - top, rgb);
}

void ReleaseCpuMapRows(CpuMapRows* rows)
{
    if (!rows) return;
    free(const_cast<ClassicMap*>(rows->job.classic));
    free(rows);
}
