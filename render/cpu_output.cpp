#include "render/cpu_output.h"

#include <stdint.h>
#include <stdlib.h>

#include "image/bmp_writer.h"
#include "image/output_format.h"
#include "image/png_writer.h"
#include "platform/atomic_file.h"
#include "render/cpu_render.h"
#include "render/generation.h"
#include "render/stage_timings.h"

static const size_t kHeadersSize = 54;

// The pixel data's size, rows padded to 4 bytes; 0 when the file's 32-bit
// size fields cannot hold it (rowSize is set all the same).
static uint32_t ImageSizeOf(int32_t width, int32_t height, size_t* rowSize)
{
    if (width < 1 || height < 1) return 0;
    uint64_t row = (3 * (uint64_t)width + 3) & ~(uint64_t)3;
    *rowSize = (size_t)row;
    uint64_t total = row * (uint64_t)height;
    if (total > UINT32_MAX - kHeadersSize) return 0;
    return (uint32_t)total;
}

int WriteRowsAsBmpOrPng(const char* path, int32_t width, int32_t height, DrawBgrRows draw, const void* context,
                        Failure* failure)
{
    size_t rowSize = 0;
    uint32_t imageSize = ImageSizeOf(width, height, &rowSize);
    if (imageSize == 0) return Fail(failure, FailureSizeOutOfRange);
    unsigned char* file = static_cast<unsigned char*>(malloc(kHeadersSize + imageSize));
    if (!file) return FailWithSize(failure, FailureMapNoMemory, width, height);
    FillBmpHeaders(file, width, height, imageSize);
    int drawn = draw(context, file + kHeadersSize, rowSize, failure);
    MarkStage(StageRendering);
    int written = 0;
    if (drawn) {
        // A PNG is encoded from the same rows; a BMP is the buffer as it stands.
        const FilePart part = {file, kHeadersSize + imageSize};
        written = IsPngPath(path) ? WritePngFile(path, file + kHeadersSize, width, height, (uint32_t)rowSize, failure)
                                  : WriteWholeFile(path, &part, 1, failure);
    }
    free(file);
    MarkStage(StageWriting);
    return written;
}

static int DrawEightBit(const void* context, unsigned char* bits, size_t rowSize, Failure* failure)
{
    return RenderSphereMapCpu(generation.settings, *static_cast<const Environment*>(context), bits, rowSize, failure);
}

int WriteSphereMapCpu(const char* path, const Environment& environment, Failure* failure)
{
    const RenderSettings& settings = generation.settings;
    size_t rowSize = 0;
    (void)ImageSizeOf(settings.width, settings.height, &rowSize);
    if (!CpuSettingsAllowed(settings, rowSize, failure)) return 0;
    return WriteRowsAsBmpOrPng(path, settings.width, settings.height, DrawEightBit, &environment, failure);
}
