#include "render/cpu_output.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "image/bmp_writer.h"
#include "image/output_format.h"
#include "image/png_writer.h"
#include "platform/atomic_file.h"
#include "render/stage_timings.h"

static const size_t kHeadersSize = 54;

// The pixel data's size, rows padded to 4 bytes; 0 when the file's 32-bit
// size fields cannot hold it.
static uint32_t ImageSizeOf(int32_t width, int32_t height, size_t* rowSize)
{
    if (width < 1 || height < 1) return 0;
    uint64_t row = (3 * (uint64_t)width + 3) & ~(uint64_t)3;
    uint64_t total = row * (uint64_t)height;
    if (total > UINT32_MAX - kHeadersSize) return 0;
    *rowSize = (size_t)row;
    return (uint32_t)total;
}

int WriteSphereMapCpu(const char* path, const CpuRenderSettings& settings, const Environment& environment,
                      char* message, size_t messageSize)
{
    size_t rowSize = 0;
    uint32_t imageSize = ImageSizeOf(settings.width, settings.height, &rowSize);
    if (imageSize == 0) {
        if (message && messageSize) snprintf(message, messageSize, "the output size is out of range");
        return 0;
    }
    unsigned char* file = static_cast<unsigned char*>(malloc(kHeadersSize + imageSize));
    if (!file) {
        if (message && messageSize)
            snprintf(message, messageSize, "not enough memory for a %d x %d sphere map (%u MiB)",
                     (int)settings.width, (int)settings.height, (unsigned)((imageSize >> 20) + 1));
        return 0;
    }
    FillBmpHeaders(file, settings.width, settings.height, imageSize);
    int drawn = RenderSphereMapCpu(settings, environment, file + kHeadersSize, rowSize, message, messageSize);
    MarkStage(StageRendering);
    int written = 0;
    if (drawn) {
        // A PNG is encoded from the same rows; a BMP is the buffer as it stands.
        const FilePart part = {file, kHeadersSize + imageSize};
        Failure unwritten = {};
        written = IsPngPath(path) ? WritePngFile(path, file + kHeadersSize, settings.width, settings.height,
                                                 (uint32_t)rowSize, &unwritten)
                                  : WriteWholeFile(path, &part, 1, &unwritten);
        if (!written && message && messageSize)
            snprintf(message, messageSize, "cannot write %s: %s", path, FailureText(unwritten).text);
    }
    free(file);
    MarkStage(StageWriting);
    return written;
}
