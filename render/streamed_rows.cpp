#include "render/streamed_rows.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "image/bmp_writer.h"
#include "image/exr_writer.h"
#include "image/float_image.h"
#include "image/output_format.h"
#include "image/png_writer.h"
#include "image/radiance_writer.h"
#include "image/tone_map.h"
#include "platform/atomic_file.h"
#include "render/ordered_strips.h"
#include "render/progress.h"
#include "render/row_bands.h"
#include "render/stage_timings.h"

static const size_t kBmpHeadersSize = 54;

// The pixel data's size of a BMP file, rows padded to 4 bytes; 0 when the
// file's 32-bit size fields cannot hold it (rowSize is set all the same).
static uint32_t BmpImageSize(int32_t width, int32_t height, size_t* rowSize)
{
    if (width < 1 || height < 1) return 0;
    uint64_t row = (3 * (uint64_t)width + 3) & ~(uint64_t)3;
    *rowSize = (size_t)row;
    uint64_t total = row * (uint64_t)height;
    if (total > UINT32_MAX - kBmpHeadersSize) return 0;
    return (uint32_t)total;
}

// A strip is about a quarter of a MiB of 8-bit rows: coding it costs far
// more than handing it on, and a picture has enough of them to keep every
// thread busy while a few strips' memory is held.
static int32_t StripRowsOf(int32_t width)
{
    size_t rows = ((size_t)256 * 1024) / (3 * (size_t)width);
    return rows < 4 ? 4 : (rows > 64 ? 64 : (int32_t)rows);
}

namespace {

// One strip's memory, reused for the strips its slot makes.
struct Slot {
    unsigned char* bgr;  // stripRows rows, rowSize apart, in the file's order; the padding stays 0
    float* floats;       // one row of linear light, turned to bytes before the next is drawn
    unsigned char* rgbe;
    unsigned char* coded;  // a Radiance strip
    size_t codedSize;
    PngStrip* png;
};

struct Stream {
    const RowSource* source;
    OutputFormat format;
    double exposure;
    size_t rowSize;
    int32_t stripRows;
    Slot* slots;
    int32_t slotCount;
    AtomicFile* file;
    PngStream png;
};

int32_t RowsOfStrip(const Stream& stream, int32_t strip)
{
    int32_t first = strip * stream.stripRows, left = stream.source->height - first;
    return left < stream.stripRows ? left : stream.stripRows;
}

int MakeStrip(void* context, int32_t strip, int32_t slotIndex, Failure* failure)
{
    Stream& stream = *static_cast<Stream*>(context);
    const RowSource& source = *stream.source;
    Slot& slot = stream.slots[slotIndex];
    int32_t rows = RowsOfStrip(stream, strip);
    slot.codedSize = 0;
    for (int32_t i = 0; i < rows; ++i) {
        int32_t row = strip * stream.stripRows + i;
        int32_t top = stream.format == OutputBmp ? source.height - 1 - row : row;
        unsigned char* bgr = slot.bgr ? slot.bgr + (size_t)i * stream.rowSize : nullptr;
        if (!source.floatRow) {
            source.bgrRow(source.context, top, bgr);
            continue;
        }
        source.floatRow(source.context, top, slot.floats);
        if (stream.format == OutputRadiance) {
            slot.codedSize += CodeRadianceRow(slot.floats, source.width, slot.rgbe, slot.coded + slot.codedSize);
        } else {
            const FloatImage line = {slot.floats, source.width, 1, 0};
            ToneMapToBottomUpBgr(line, stream.exposure, bgr, stream.rowSize);
        }
    }
    if (stream.format != OutputPng) return 1;
    int last = strip * stream.stripRows + rows == source.height;
    if (CodePngStrip(slot.png, slot.bgr, (ptrdiff_t)stream.rowSize, rows, strip == 0, last)) return 1;
    return FailWithSystemError(failure, FailureWrite, ENOMEM);
}

int PutStrip(void* context, int32_t strip, int32_t slotIndex, Failure* failure)
{
    Stream& stream = *static_cast<Stream*>(context);
    const Slot& slot = stream.slots[slotIndex];
    int put = 0;
    switch (stream.format) {
    case OutputPng: put = AppendPngStrip(stream.file, &stream.png, slot.png, failure); break;
    case OutputRadiance: put = AppendAtomicFile(stream.file, slot.coded, slot.codedSize, failure); break;
    default:
        put = AppendAtomicFile(stream.file, slot.bgr, (size_t)RowsOfStrip(stream, strip) * stream.rowSize, failure);
        break;
    }
    // Strips are put in the file's order, so the rows written so far are the rows done.
    int32_t done = strip * stream.stripRows + RowsOfStrip(stream, strip);
    if (put) ReportProgress("rendering", (uint64_t)done, (uint64_t)stream.source->height);
    return put;
}

void FreeSlots(Stream* stream)
{
    for (int32_t i = 0; stream->slots && i < stream->slotCount; ++i) {
        Slot& slot = stream->slots[i];
        free(slot.bgr);
        free(slot.floats);
        free(slot.rgbe);
        free(slot.coded);
        FreePngStrip(slot.png);
    }
    free(stream->slots);
    stream->slots = nullptr;
}

int AllocateSlots(Stream* stream)
{
    const RowSource& source = *stream->source;
    stream->slotCount = OrderedStripSlots(source.threads);
    stream->slots = static_cast<Slot*>(calloc((size_t)stream->slotCount, sizeof(Slot)));
    if (!stream->slots) return 0;
    size_t width = (size_t)source.width, rows = (size_t)stream->stripRows;
    for (int32_t i = 0; i < stream->slotCount; ++i) {
        Slot& slot = stream->slots[i];
        if (stream->format == OutputRadiance) {
            slot.rgbe = static_cast<unsigned char*>(malloc(4 * width));
            slot.coded = static_cast<unsigned char*>(malloc(rows * RadianceRowBound(source.width)));
            if (!slot.rgbe || !slot.coded) return 0;
        } else {
            slot.bgr = static_cast<unsigned char*>(calloc(rows, stream->rowSize));
            if (!slot.bgr) return 0;
        }
        if (source.floatRow) {
            slot.floats = static_cast<float*>(malloc(3 * width * sizeof(float)));
            if (!slot.floats) return 0;
        }
        if (stream->format == OutputPng && !NewPngStrip(source.width, stream->stripRows, &slot.png)) return 0;
    }
    return 1;
}

// The file's first bytes, before any strip.
int BeginFile(Stream* stream, uint32_t bmpImageSize, Failure* failure)
{
    const RowSource& source = *stream->source;
    switch (stream->format) {
    case OutputPng:
        return BeginPngStream(stream->file, source.width, source.height, &stream->png, failure);
    case OutputRadiance: {
        char header[kRadianceHeaderBytes];
        size_t size = RadianceHeader(source.width, source.height, header);
        return AppendAtomicFile(stream->file, header, size, failure);
    }
    default: {
        uint8_t headers[kBmpHeadersSize];
        FillBmpHeaders(headers, source.width, source.height, bmpImageSize);
        return AppendAtomicFile(stream->file, headers, sizeof headers, failure);
    }
    }
}


// The pictures the streamed writers do not take: OpenEXR, whose library
// codes the file in memory (drawn a band at a time, the float picture
// never whole), and PNG in a build that codes it only whole.
struct WholeRows {
    const RowSource* source;
    FloatImage* floats;     // linear light, top row first
    unsigned char* bits;    // or bottom-up B, G, R rows
    size_t rowSize;
};

void DrawWholeRow(const void* context, int32_t top)
{
    const WholeRows& whole = *static_cast<const WholeRows*>(context);
    const RowSource& source = *whole.source;
    if (whole.floats)
        source.floatRow(source.context, top, whole.floats->pixels + 3 * (size_t)source.width * (size_t)top);
    else
        source.bgrRow(source.context, top, whole.bits + (size_t)(source.height - 1 - top) * whole.rowSize);
}

// OpenEXR bands: each drawn over the threads, a band of 4 rows at a time.
struct ExrBand {
    const RowSource* source;
    int32_t first;
    float* rows;
};

void DrawExrRow(const void* context, int32_t row)
{
    const ExrBand& band = *static_cast<const ExrBand*>(context);
    const RowSource& source = *band.source;
    source.floatRow(source.context, band.first + row, band.rows + 3 * (size_t)source.width * (size_t)row);
}

const float* DrawExrBand(const void* context, int32_t first, int32_t rows, float* scratch)
{
    const RowSource& source = *static_cast<const RowSource*>(context);
    const ExrBand band = {&source, first, scratch};
    DrawRowsInBands(rows, source.threads, DrawExrRow, &band);
    return scratch;
}

int WriteExrInBands(const char* path, const RowSource& source, const FloatOutputOptions& options, Failure* failure)
{
    int written = WriteExrBands(path, source.width, source.height, options.precision, DrawExrBand, &source, failure);
    // Drawing, coding and writing are one step here, as for the strips.
    MarkStage(StageRendering);
    MarkStage(StageWriting);
    return written;
}

int WriteWholePng(const char* path, const RowSource& source, const FloatOutputOptions* options, Failure* failure)
{
    size_t rowSize = 0;
    uint32_t imageSize = BmpImageSize(source.width, source.height, &rowSize);
    unsigned char* bits = static_cast<unsigned char*>(calloc(1, imageSize));
    if (!bits) return FailWithSize(failure, FailureMapNoMemory, source.width, source.height);
    FloatImage picture = {};
    int drawn = 1;
    if (source.floatRow) {
        drawn = AllocateFloatImage(&picture, source.width, source.height, failure);
        if (drawn) {
            const WholeRows whole = {&source, &picture, nullptr, 0};
            DrawRowsInBands(source.height, source.threads, DrawWholeRow, &whole);
            ToneMapToBottomUpBgr(picture, options->exposure, bits, rowSize);
        }
        ReleaseFloatImage(&picture);
    } else {
        const WholeRows whole = {&source, nullptr, bits, rowSize};
        DrawRowsInBands(source.height, source.threads, DrawWholeRow, &whole);
    }
    MarkStage(StageRendering);
    int written = drawn && WritePngFile(path, bits, source.width, source.height, (uint32_t)rowSize, failure);
    free(bits);
    MarkStage(StageWriting);
    return written;
}

}  // namespace

int WriteRowsStreamed(const char* path, const RowSource& source, const FloatOutputOptions* floatOutput,
                      Failure* failure)
{
    OutputFormat format = OutputFormatOfPath(path);
    // 8-bit rows have only the 8-bit formats.
    if (!source.floatRow || !floatOutput) format = format == OutputPng ? OutputPng : OutputBmp;
    if (format == OutputExr) return WriteExrInBands(path, source, *floatOutput, failure);
    size_t rowSize = 0;
    uint32_t bmpImageSize = BmpImageSize(source.width, source.height, &rowSize);
    if (format != OutputRadiance && bmpImageSize == 0) return Fail(failure, FailureSizeOutOfRange);
    if (format == OutputPng && !PngStripsSupported()) return WriteWholePng(path, source, floatOutput, failure);

    Stream stream = {};
    stream.source = &source;
    stream.format = format;
    stream.exposure = floatOutput ? floatOutput->exposure : 0.0;
    stream.rowSize = rowSize;
    stream.stripRows = StripRowsOf(source.width);
    if (!AllocateSlots(&stream)) {
        FreeSlots(&stream);
        return FailWithSize(failure, FailureMapNoMemory, source.width, source.height);
    }
    int written = BeginAtomicFile(path, &stream.file, failure) && BeginFile(&stream, bmpImageSize, failure);
    if (written) {
        const OrderedStrips run = {MakeStrip,  PutStrip,        &stream,       (source.height + stream.stripRows - 1) / stream.stripRows,
                                   stream.slotCount, source.threads};
        written = RunOrderedStrips(run, failure);
    }
    if (written && format == OutputPng) written = EndPngStream(stream.file, &stream.png, failure);
    FreeSlots(&stream);
    MarkStage(StageRendering);
    if (written) {
        written = CommitAtomicFile(stream.file, failure);
    } else if (stream.file) {
        AbandonAtomicFile(stream.file);
    }
    MarkStage(StageWriting);
    return written;
}
