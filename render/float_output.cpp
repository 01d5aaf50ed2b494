/*
 * Draws one map in linear light and streams it to a file: PrepareCpuMapRows builds the row state,
 * and WriteRowsStreamed gets its rows through DrawLinearRow.
 */
#include "render/float_output.h"

#include "render/cpu_render.h"
#include "render/generation.h"
#include "render/streamed_rows.h"

static void DrawLinearRow(const void* context, int32_t top, float* rgb)
{
    DrawCpuMapFloatRow(static_cast<const CpuMapRows*>(context), top, rgb);
}

int WriteSphereMapFloat(const char* path, const Environment& environment, const FloatOutputOptions& options,
                        Failure* failure)
{
    const RenderSettings& settings = generation.settings;
    CpuMapRows* rows = nullptr;
    if (!PrepareCpuMapRows(settings, environment, &rows, failure)) return 0;
    const RowSource source = {settings.width, settings.height, settings.threads, nullptr, DrawLinearRow, rows};
    int written = WriteRowsStreamed(path, source, &options, failure);
    // Reached whether or not the write succeeded; the source points at rows until then.
    ReleaseCpuMapRows(rows);
    return written;
}
