#include "render/generation_memory.h"

#include "image/cube_layout.h"
#include "image/float_budget.h"
#include "platform/memory_size.h"
#include "render/ordered_strips.h"

uint64_t InputPictureBytes(const ImageProbe& probe, InputPictureUse use, int linearLight)
{
    uint64_t pixels = (uint64_t)probe.width * (uint64_t)probe.height;
    // An 8-bit picture is RGBA; in linear light its floats are made from it,
    // and a float file's picture is held as floats beside the record.
    uint64_t perPixel = linearLight ? 4 + 12 : 4;
    uint64_t faces = 0;
    switch (use) {
    case PictureIsAFace:
    case PictureIsDrawnWhole: break;
    // The picture is given back as its faces are cut (CutCubeLayout,
    // CutFloatCubeLayout): at most one face of a strip's six, or of a
    // cross's twelve cells, is held beside it.
    case PictureIsALayout: {
        CubeLayout layout = CubeLayoutOfSize(probe.width, probe.height);
        int strip = layout == HorizontalStrip || layout == VerticalStrip;
        faces = strip ? pixels / 6 : pixels / 12;
        break;
    }
    // Each face of a cube map is decoded on its own from the file's bytes.
    case PictureIsACubeMap:
        faces = pixels;
        pixels = 0;
        break;
    }
    return (pixels + faces) * perPixel + probe.decodeBytes;
}

uint64_t OutputPictureBytes(int64_t width, int64_t height, OutputPictureKind kind, int32_t threads)
{
    uint64_t columns = (uint64_t)(width > 0 ? width : 0);
    uint64_t pixels = columns * (uint64_t)(height > 0 ? height : 0);
    switch (kind) {
    // A strip of rows (about 256 KiB, at least 4 rows) in each of the
    // writer's slots, with its floats, RGBE bytes or coded bytes beside it:
    // four times the strip at most.
    case OutputStreamedPicture: {
        uint64_t strip = columns * 12 > (256u << 10) ? columns * 12 : (256u << 10);
        uint64_t strips = strip * 4 * (uint64_t)OrderedStripSlots(threads);
        return strips < pixels * 24 ? strips : pixels * 24;
    }
    case OutputBgraPicture: return pixels * 4;
    // A band of floats and the coded file, 32-bit floats at most.
    case OutputFloatPicture: return pixels * 12 + columns * 12 * 64;
    // The surface and its depth buffer, the read-back, the bitmap and its
    // staging copy.
    case OutputGlPicture: return pixels * 24;
    }
    return pixels * 24;
}

// One limit for both: the float pictures' budget is the machine's share or
// the limit set, and the generation also keeps within the address space.
uint64_t GenerationMemoryLimit(void)
{
    uint64_t limit = FloatBudgetBytes();
    // The program, its libraries and the GL take address space too.
    uint64_t address = AddressSpaceLimitBytes();
    if (address && address / 4 * 3 < limit) limit = address / 4 * 3;
    return limit;
}

void SetGenerationMemoryLimit(uint64_t bytes) { SetFloatBudgetBytes(bytes); }

int GenerationFitsMemory(const char* what, uint64_t inputBytes, uint64_t outputBytes, Failure* failure)
{
    uint64_t limit = GenerationMemoryLimit();
    if (inputBytes <= limit && outputBytes <= limit - inputBytes) return 1;
    return FailWithMemoryFigures(failure, what, inputBytes, outputBytes, limit);
}
