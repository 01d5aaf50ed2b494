// The one sampler behind every output but the sphere map.
#include <string.h>

#include "render/environment_output.h"
#include "render/row_bands.h"
#include "render/sphere_map_geometry.h"
#include "render/streamed_rows.h"

// Maps u and v, 0 to 1 from the face's top left, to -1 to 1 across the face: (0.5, 0.5) gives
// forward itself, (0, 0) gives forward - right + up. The result is not normalised.
void FaceDirection(int face, double u, double v, float direction[3])
{
    const FaceFrame& frame = faceFrames[face];
    float a = (float)(2.0 * u - 1.0), b = (float)(1.0 - 2.0 * v);
    for (int i = 0; i < 3; ++i) direction[i] = frame.forward[i] + a * frame.right[i] + b * frame.up[i];
}

// x and y are in pixels of the face picture. Every point of a face has a direction, so this never
// reports a miss.
int FacePictureDirection(const void* context, double x, double y, float direction[3])
{
    const FacePicture& picture = *static_cast<const FacePicture*>(context);
    FaceDirection(picture.face, x / picture.faceSize, y / picture.faceSize, direction);
    return 1;
}

// Sample points at the centres of an n x n grid over the pixel; one sample
// is the pixel's centre, where a copy at the same size reads a texel's centre.
static void PixelAt(const RemapJob& job, int32_t px, int32_t py, float rgb[3])
{
    int32_t n = job.samples < 1 ? 1 : job.samples;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            // With n = 2 the samples lie at 0.25 and 0.75 of the pixel, with n = 1 at 0.5.
            double x = (double)px + ((double)i + 0.5) / (double)n;
            double y = (double)py + ((double)j + 0.5) / (double)n;
            float direction[3], sample[3] = {0.0f, 0.0f, 0.0f};
            // A point without a direction leaves its sample black but still counts in the weight:
            // with n = 2 and one miss, the pixel gets three quarters of the full sum, which
            // softens the picture's edge.
            if (job.directionAt(job.context, x, y, direction))
                job.environment->colourAt(job.environment->source, direction, sample);
            for (int c = 0; c < 3; ++c) sum[c] += sample[c];
        }
    float weight = 1.0f / (float)(n * n);
    for (int c = 0; c < 3; ++c) rgb[c] = n == 1 ? sum[c] : sum[c] * weight;
}

// Row py, counted from the top, as B, G, R bytes or as linear light.
static void DrawBgrRow(const void* context, int32_t py, unsigned char* bgr)
{
    const RemapJob& job = *static_cast<const RemapJob*>(context);
    for (int32_t px = 0; px < job.width; ++px) {
        float rgb[3];
        PixelAt(job, px, py, rgb);
        StoreBgrPixel(bgr + 3 * px, rgb);
    }
}

static void DrawFloatRow(const void* context, int32_t py, float* rgb)
{
    const RemapJob& job = *static_cast<const RemapJob*>(context);
    for (int32_t px = 0; px < job.width; ++px) PixelAt(job, px, py, rgb + 3 * px);
}

namespace {
// Bundles the job with its target memory, since a row callback gets a single context pointer.
struct BottomUpRows {
    const RemapJob* job;
    unsigned char* bits;
    size_t rowSize;
};
}  // namespace

static void DrawBottomUpRow(const void* context, int32_t py)
{
    const BottomUpRows& rows = *static_cast<const BottomUpRows*>(context);
    const RemapJob& job = *rows.job;
    // Row py counts from the top but the bitmap stores the bottom row first: with height 4, py 0
    // goes to stored row 3.
    unsigned char* row = rows.bits + (size_t)(job.height - 1 - py) * rows.rowSize;
    DrawBgrRow(&job, py, row);
    // Clears the padding after the pixels. rowSize must be at least 3 * width, or the unsigned
    // subtraction wraps to a huge length.
    memset(row + 3 * (size_t)job.width, 0, rows.rowSize - 3 * (size_t)job.width);
}

void RenderRemapped(const RemapJob& job, unsigned char* bits, size_t rowSize)
{
    const BottomUpRows rows = {&job, bits, rowSize};
    // Each row writes only its own rowSize bytes, so bands can be drawn in parallel without a
    // lock. rows lives on this stack frame and is needed until the last band is done.
    DrawRowsInBands(job.height, job.threads, DrawBottomUpRow, &rows);
}

int WriteRemapped(const char* path, const RemapJob& job, const FloatOutputOptions* floatOutput, Failure* failure)
{
    // Exactly one of the two row functions is set, chosen by whether floatOutput is given; both
    // take the job as their context.
    const RowSource source = {job.width, job.height, job.threads, floatOutput ? nullptr : DrawBgrRow,
                              floatOutput ? DrawFloatRow : nullptr, &job};
    return WriteRowsStreamed(path, source, floatOutput, failure);
}
