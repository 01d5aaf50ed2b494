/*
 * Joins the CPU renderer to the streaming writer through a callback that draws one row, counted
 * from the top.
 */
#include "render/cpu_output.h"

#include "render/cpu_render.h"
#include "render/generation.h"
#include "render/streamed_rows.h"

static void DrawEightBitRow(const void* context, int32_t top, unsigned char* bgr)
{
    DrawCpuMapRow(static_cast<const CpuMapRows*>(context), top, bgr);
}

int WriteSphereMapCpu(const char* path, const Environment& environment, Failure* failure)
{
    const RenderSettings& settings = generation.settings;
    CpuMapRows* rows = nullptr;
    // A failure leaves rows null, so nothing needs releasing; on success rows points at
    // environment, not a copy.
    if (!PrepareCpuMapRows(settings, environment, &rows, failure)) return 0;
    const RowSource source = {settings.width, settings.height, settings.threads, DrawEightBitRow, nullptr, rows};
    int written = WriteRowsStreamed(path, source, nullptr, failure);
    // Reached after a failed write too.
    ReleaseCpuMapRows(rows);
    return written;
}
