#include "image/png_loader.h"

#include <spng.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include "image/checked_size.h"
#include "image/float_budget.h"
#include "image/image_limits.h"
#include "image/png_image_data.h"
#include "image/png_unfilter.h"
#include "image/srgb.h"
#include "platform/byte_order.h"
#include "platform/large_buffer.h"
#include "platform/worker_threads.h"

namespace {

// Ancillary chunks (text, profiles, EXIF) are kept by the library while it
// reads; a few bytes of file must not make it hold more than this. The
// image data chunks are gathered here (png_image_data.h), never by the
// library, and may be any size.
const size_t kMostChunkBytes = 16u << 20;
const size_t kMostKeptChunkBytes = 32u << 20;
const int kMostChunks = 4096;

FailureCode FailureOf(int error)
{
    switch (error) {
    case SPNG_EMEM: return FailureNoMemory;
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT: return FailureTooLarge;
    default: return FailureDamaged;
    }
}

// The picture needs only the critical chunks (header, palette, image data,
// end): decoded to 8 or 16 bits a sample with no transforms, no ancillary
// chunk changes a pixel. So those are left out of the bytes the library
// reads, and text, profiles or metadata of any number, size or inflated
// size can neither fail the picture nor cost the library memory or time.
// Chunks are kept whole with their CRCs; a chunk structure that breaks off
// is handed over from there as it stands, for the library to judge. The
// kept chunks are moved down over the dropped ones in the file's own buffer,
// so a file without ancillary chunks is decoded where it was read.
uint32_t KeepCriticalChunks(unsigned char* data, uint32_t size)
{
    const uint32_t kSignature = 8;
    uint32_t at = size < kSignature ? size : kSignature, used = at;
    while (size - at >= 12) {
        uint32_t length = BigEndian32(data + at);
        if (length > size - at - 12) break;
        uint32_t whole = length + 12;
        int critical = !(data[at + 4] & 0x20);  // the case bit of the type's first letter
        if (critical) {
            if (used != at) memmove(data + used, data + at, whole);
            used += whole;
        }
        at += whole;
    }
    if (used != at) memmove(data + used, data + at, size - at);
    return used + (size - at);
}

// The rows the image data holds: one pass of the whole picture, or Adam7's
// seven reduced pictures one after another (an empty one holds no bytes).
struct PngPass {
    uint32_t width, height;      // its pixels
    uint32_t x0, dx, y0, dy;     // where they go in the picture
    size_t rowBytes;             // a row's bytes, without its filter byte
};

struct PngRows {
    PngPass passes[7];
    int count;
    unsigned pixelBytes;     // what the filters step back by: a whole pixel's bytes, at least 1
    uint64_t declaredBytes;  // every row with its filter byte
    size_t widestRowBytes;   // the widest pass's rowBytes
};

// A pass's rows in the stream, each with its filter byte.
size_t PassBytes(const PngPass& pass) { return (size_t)pass.height * (pass.rowBytes + 1); }

// A pixel's samples: one for grey and palette indexes.
unsigned ChannelsOf(const struct spng_ihdr& ihdr)
{
    switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;
    }
}

void LayOutRows(const struct spng_ihdr& ihdr, PngRows* rows)
{
    const uint64_t bits = (uint64_t)ChannelsOf(ihdr) * ihdr.bit_depth;
    *rows = PngRows{};
    rows->pixelBytes = bits < 8 ? 1 : (unsigned)(bits / 8);
    static const uint32_t kWhole[4] = {0, 1, 0, 1};
    static const uint32_t kAdam7[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                          {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    const int passes = ihdr.interlace_method ? 7 : 1;
    for (int p = 0; p < passes; ++p) {
        const uint32_t* at = ihdr.interlace_method ? kAdam7[p] : kWhole;
        if (ihdr.width <= at[0] || ihdr.height <= at[2]) continue;
        PngPass pass = {(ihdr.width - at[0] + at[1] - 1) / at[1], (ihdr.height - at[2] + at[3] - 1) / at[3],
                        at[0], at[1], at[2], at[3], 0};
        pass.rowBytes = (size_t)((pass.width * bits + 7) / 8);
        rows->declaredBytes += PassBytes(pass);
        if (pass.rowBytes > rows->widestRowBytes) rows->widestRowBytes = pass.rowBytes;
        rows->passes[rows->count++] = pass;
    }
}

// A stream of at most an eighth of its picture is inflated past the
// picture's end when the rows are to be flipped, so that they go straight
// to their places (see DecodeInPlace).
int FitsPastPicture(uint64_t declared, uint64_t picture) { return declared <= picture / 8; }

// The bytes a decode holds beside its picture, at most: an interlaced
// file's stream inflated whole in a buffer of its own; another's inside the
// picture's buffer, past its end when the stream is the larger or is
// inflated there.
uint64_t BytesBesidePicture(const struct spng_ihdr& ihdr)
{
    PngRows rows;
    LayOutRows(ihdr, &rows);
    const uint64_t picture = (uint64_t)ihdr.width * ihdr.height * 4, declared = rows.declaredBytes;
    if (ihdr.interlace_method || FitsPastPicture(declared, picture)) return declared + kPngStreamRoom;
    return (declared > picture ? declared - picture : 0) + kPngStreamRoom;
}

// The library's limits set, the bytes handed over, the header read and its
// size checked; with countBeside, what BytesBesidePicture holds is counted
// for a size probe on the way.
int ReadHeader(spng_ctx* ctx, const unsigned char* data, uint32_t size, int countBeside, struct spng_ihdr* ihdr,
               Failure* failure)
{
    spng_set_image_limits(ctx, (uint32_t)MaxImageSide, (uint32_t)MaxImageSide);
    spng_set_chunk_limits(ctx, kMostChunkBytes, kMostKeptChunkBytes);
    spng_set_option(ctx, SPNG_CHUNK_COUNT_LIMIT, kMostChunks);
    if (int error = spng_set_png_buffer(ctx, data, size)) return Fail(failure, FailureOf(error));
    if (int error = spng_get_ihdr(ctx, ihdr)) return Fail(failure, FailureOf(error));
    if (countBeside) CountDecodeBytes(BytesBesidePicture(*ihdr));
    return ImageSizeAllowed(ihdr->width, ihdr->height, failure);
}

// Grey of 1, 2 or 4 bits and palettes of every depth: a packed byte widened
// through a table of the pixels it makes, as the library would widen them:
// grey levels scaled to 255, palette indexes looked up, and an index past
// the palette's end black. Every pixel is opaque (the transparency chunk is
// never read).
struct PackedTable {
    uint32_t pixels[256][8];
};

int IsPacked(const struct spng_ihdr& ihdr)
{
    return ihdr.color_type == SPNG_COLOR_TYPE_INDEXED ||
           (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE && ihdr.bit_depth < 8);
}

int BuildPackedTable(spng_ctx* ctx, const struct spng_ihdr& ihdr, PackedTable* table)
{
    const unsigned depth = ihdr.bit_depth, perByte = 8 / depth, most = (1u << depth) - 1;
    unsigned char colours[256][4] = {};
    if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
        struct spng_plte plte;
        if (int error = spng_get_plte(ctx, &plte)) return error;
        for (unsigned i = 0; i <= most && i < plte.n_entries; ++i) {
            colours[i][0] = plte.entries[i].red;
            colours[i][1] = plte.entries[i].green;
            colours[i][2] = plte.entries[i].blue;
        }
    } else {
        for (unsigned i = 0; i <= most; ++i) memset(colours[i], (int)(i * 255 / most), 3);
    }
    for (unsigned i = 0; i <= most; ++i) colours[i][3] = 255;
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned i = 0; i < perByte; ++i)
            memcpy(&table->pixels[byte][i], colours[(byte >> (8 - depth * (i + 1))) & most], 4);
    return 0;
}

void WidenPacked(const PackedTable& table, unsigned depth, const unsigned char* packed, size_t width,
                 unsigned char* out)
{
    const unsigned perByte = 8 / depth;
    size_t whole = width / perByte;
    for (size_t b = 0; b < whole; ++b) memcpy(out + b * perByte * 4, table.pixels[packed[b]], perByte * 4);
    if (size_t rest = width % perByte) memcpy(out + whole * perByte * 4, table.pixels[packed[whole]], rest * 4);
}

// Grey, grey and alpha, RGB and RGBA of 8 or 16 bits: a pixel's RGBA is its
// samples' high bytes (16-bit samples are big-endian in the file), grey
// copied to red, green and blue, and alpha 255 throughout.
struct Samples {
    unsigned channels, bytes;  // a pixel's samples, a sample's bytes
};

Samples SamplesOf(const struct spng_ihdr& ihdr) { return Samples{ChannelsOf(ihdr), ihdr.bit_depth / 8u}; }

template <unsigned Channels, unsigned Bytes>
void ExpandSamples(const unsigned char* samples, size_t count, unsigned char* out)
{
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = samples + i * Channels * Bytes;
        const unsigned char rgba[4] = {p[0], Channels >= 3 ? p[Bytes] : p[0], Channels >= 3 ? p[2 * Bytes] : p[0],
                                       255};
        memcpy(out + 4 * i, rgba, 4);
    }
}

void ExpandRow(Samples samples, const unsigned char* from, size_t count, unsigned char* out)
{
    switch (samples.channels * 4 + samples.bytes) {
    case 1 * 4 + 1: ExpandSamples<1, 1>(from, count, out); break;
    case 1 * 4 + 2: ExpandSamples<1, 2>(from, count, out); break;
    case 2 * 4 + 1: ExpandSamples<2, 1>(from, count, out); break;
    case 2 * 4 + 2: ExpandSamples<2, 2>(from, count, out); break;
    case 3 * 4 + 1: ExpandSamples<3, 1>(from, count, out); break;
    case 3 * 4 + 2: ExpandSamples<3, 2>(from, count, out); break;
    case 4 * 4 + 1: ExpandSamples<4, 1>(from, count, out); break;
    default: ExpandSamples<4, 2>(from, count, out); break;
    }
}

// One unfiltered row made RGBA pixels, whichever kind the file holds.
struct RowWidener {
    const PackedTable* table;  // packed pixels; null for samples
    unsigned depth;
    Samples samples;
    void Widen(const unsigned char* row, size_t count, unsigned char* out) const
    {
        if (table)
            WidenPacked(*table, depth, row, count, out);
        else
            ExpandRow(samples, row, count, out);
    }
};

// The rows of one pass unfiltered in order, two at a time (see
// UnfilterPngRowPair), each handed to take once made: three rows of its
// width held, the pair being made and the row above them.
template <typename Take>
int EachUnfilteredRow(const PngPass& pass, unsigned pixelBytes, const unsigned char* stream, unsigned char* rows,
                      Take take)
{
    const size_t n = pass.rowBytes, stride = n + 1;
    unsigned char *prior = rows, *upper = rows + n, *lower = rows + 2 * n;
    memset(prior, 0, n);
    for (uint32_t r = 0; r < pass.height; r += 2) {
        const unsigned char* in = stream + (size_t)r * stride;
        if (r + 1 == pass.height) {
            if (!UnfilterPngRow(in[0], in + 1, prior, upper, n, pixelBytes)) return 0;
            take(r, upper);
            break;
        }
        if (!UnfilterPngRowPair(in[0], in[stride], in + 1, in + stride + 1, prior, upper, lower, n, pixelBytes))
            return 0;
        take(r, upper);
        take(r + 1, lower);
        unsigned char* spare = prior;
        prior = lower;
        lower = spare;
    }
    return 1;
}

// A file not interlaced: its stream is inflated into the picture's own
// buffer, where its last byte meets the picture's end (or from the start,
// when the stream is the larger), and rows are made forward from the
// start. A row of RGBA never reaches past the start of the rows still to be
// read, as long as a pixel of the stream is no wider than one of RGBA; when
// it is wider, the stream is larger than the picture and starts at the
// buffer's start, so RGBA, the narrower, stays behind it. The rows come out
// as the file shows them, mirrored if asked; a flip is left to PlaceRows,
// except for a small stream (low depths, palettes), which is inflated past
// the picture's end, out of the rows' way, so that they are flipped as they
// are made.
int DecodeInPlace(const PngRows& rows, const RowWidener& widen, const unsigned char* stream, size_t streamBytes,
                  uint32_t width, uint32_t height, RowPlacement* placement, unsigned char** pixels,
                  Failure* failure)
{
    const PngPass& pass = rows.passes[0];
    const size_t picture = (size_t)width * height * 4, declared = (size_t)rows.declaredBytes;
    const int past = placement->flipped && FitsPastPicture(declared, picture);
    const size_t start = past ? picture : declared < picture ? picture - declared : 0;
    const size_t bufferBytes = start + declared + kPngStreamRoom;
    const RowPlacement made = {placement->mirrored, past};
    unsigned char* buffer = static_cast<unsigned char*>(AllocateLargeBuffer(bufferBytes));
    unsigned char* held = static_cast<unsigned char*>(malloc(3 * pass.rowBytes));
    int ok = buffer && held ? InflatePngImageData(stream, streamBytes, buffer + start, declared, failure)
                            : Fail(failure, FailureNoMemory);
    if (ok) {
        ok = EachUnfilteredRow(pass, rows.pixelBytes, buffer + start, held,
                               [&](uint32_t y, const unsigned char* row) {
                                   unsigned char* out = buffer + (size_t)PlacedRow(made, y, height) * width * 4;
                                   widen.Widen(row, width, out);
                                   if (made.mirrored) MirrorRows(out, width * 4, 1);
                               });
        if (!ok) Fail(failure, FailureDamaged);
    }
    free(held);
    if (!ok) {
        free(buffer);
        return 0;
    }
    // What the stream took past the picture is given back (realloc keeps
    // the bytes it keeps; should it fail, the larger buffer serves as well).
    if (unsigned char* shrunk = static_cast<unsigned char*>(realloc(buffer, picture))) buffer = shrunk;
    *placement = made;
    *pixels = buffer;
    return 1;
}

// Passes first to last - 1 of an interlaced file, their rows unfiltered
// from their stream and their pixels set in their places, turned as asked;
// rows holds three rows of the widest pass and one of RGBA. A record of its
// own for each share of the passes.
struct PassesToPlace {
    const PngRows* rows;
    const RowWidener* widen;
    const unsigned char* stream;  // the first pass's rows
    int first, last;
    unsigned char* picture;
    uint32_t width, height;
    RowPlacement placement;
    unsigned char* held;
    size_t widest;
    int ok;
};

void PlacePasses(PassesToPlace& work)
{
    const unsigned char* from = work.stream;
    unsigned char* rgba = work.held + 3 * work.widest;
    const uint32_t width = work.width;
    work.ok = 1;
    for (int p = work.first; work.ok && p < work.last; ++p) {
        const PngPass& pass = work.rows->passes[p];
        work.ok = EachUnfilteredRow(pass, work.rows->pixelBytes, from, work.held, [&](uint32_t r, const unsigned char* row) {
            work.widen->Widen(row, pass.width, rgba);
            const uint32_t y = PlacedRow(work.placement, pass.y0 + r * pass.dy, work.height);
            unsigned char* line = work.picture + (size_t)y * width * 4;
            for (uint32_t c = 0; c < pass.width; ++c) {
                uint32_t x = pass.x0 + c * pass.dx;
                memcpy(line + (size_t)(work.placement.mirrored ? width - 1 - x : x) * 4, rgba + (size_t)c * 4, 4);
            }
        });
        from += PassBytes(pass);
    }
}

// The two shares of an interlaced file's passes, each taken by the first
// free thread.
struct PassShares {
    PassesToPlace work[2];
    std::atomic<int> next;
};

void* PlaceShares(void* argument)
{
    PassShares& shares = *static_cast<PassShares*>(argument);
    for (int share; (share = shares.next.fetch_add(1)) < 2;) PlacePasses(shares.work[share]);
    return nullptr;
}

// Placing rows keeps three of them on the heap; the frames are small.
enum : size_t { kPlaceStackBytes = 256 * 1024 };

// An interlaced file: its stream inflated whole into a buffer of its own,
// then its passes placed. The last pass fills the odd rows, half the
// picture, and the others the even ones, so a large picture's last pass is
// placed by a thread of its own beside the rest, neither touching the
// other's rows. Without the thread, one does it all.
int DecodeInterlaced(const PngRows& rows, const RowWidener& widen, const unsigned char* stream,
                     size_t streamBytes, uint32_t width, uint32_t height, RowPlacement placement,
                     unsigned char** pixels, Failure* failure)
{
    const size_t declared = (size_t)rows.declaredBytes, widest = rows.widestRowBytes;
    unsigned char* picture = AllocateRgba(width, height, 0, failure);
    if (!picture) return 0;
    unsigned char* inflated = static_cast<unsigned char*>(AllocateLargeBuffer(declared + kPngStreamRoom));
    const size_t heldBytes = 3 * widest + (size_t)width * 4;
    unsigned char* held = static_cast<unsigned char*>(malloc(2 * heldBytes));
    int ok = inflated && held ? InflatePngImageData(stream, streamBytes, inflated, declared, failure)
                              : Fail(failure, FailureNoMemory);
    if (ok) {
        const int split = rows.count > 1 && declared >= (1u << 20) ? rows.count - 1 : rows.count;
        size_t lastStart = 0;
        for (int p = 0; p < split; ++p) lastStart += PassBytes(rows.passes[p]);
        PassShares shares = {
            {{&rows, &widen, inflated, 0, split, picture, width, height, placement, held, widest, 1},
             {&rows, &widen, inflated + lastStart, split, rows.count, picture, width, height, placement,
              held + heldBytes, widest, 1}},
            {0}};
        RunOnThreads(split < rows.count ? 2 : 1, kPlaceStackBytes, PlaceShares, &shares);
        ok = shares.work[0].ok && shares.work[1].ok;
        if (!ok) Fail(failure, FailureDamaged);
    }
    free(held);
    free(inflated);
    if (!ok) {
        free(picture);
        return 0;
    }
    *pixels = picture;
    return 1;
}

// A file ready to decode: its header read and its size allowed, every chunk
// before the image data read and checked by the library (their order,
// CRCs, the palette), and the image data gathered into one stream. The
// stream itself is inflated and unfiltered here (png_image_data.h), since
// the library inflates through zlib, at a third of libdeflate's pace or less.
struct PreparedPng {
    struct spng_ihdr ihdr;
    PngRows rows;
    RowWidener widen;
    PackedTable* table;  // owned, for packed pixels
    unsigned char* stream;
    size_t streamBytes;
};

int PreparePng(spng_ctx* ctx, unsigned char* data, uint32_t size, int countBeside, PreparedPng* png,
               Failure* failure)
{
    *png = PreparedPng{};
    struct spng_ihdr& ihdr = png->ihdr;
    if (!ReadHeader(ctx, data, size, countBeside, &ihdr, failure)) return 0;
    size_t byteSize = 0;
    if (int error = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &byteSize)) return Fail(failure, FailureOf(error));
    if (byteSize != (size_t)ihdr.width * ihdr.height * 4) return Fail(failure, FailureDamaged);
    if (int error = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE))
        return Fail(failure, FailureOf(error));
    png->widen = RowWidener{nullptr, ihdr.bit_depth, SamplesOf(ihdr)};
    if (IsPacked(ihdr)) {
        png->table = static_cast<PackedTable*>(malloc(sizeof(PackedTable)));
        if (!png->table) return Fail(failure, FailureNoMemory);
        if (int error = BuildPackedTable(ctx, ihdr, png->table)) return Fail(failure, FailureOf(error));
        png->widen.table = png->table;
    }
    LayOutRows(ihdr, &png->rows);
    return GatherPngImageData(data, size, &png->stream, &png->streamBytes, failure);
}

int DecodeWith(spng_ctx* ctx, unsigned char* data, uint32_t size, RowPlacement placement, ImageRecord* record,
               Failure* failure)
{
    PreparedPng png;
    unsigned char* pixels = nullptr;
    int ok = PreparePng(ctx, data, size, 1, &png, failure);
    const uint32_t width = png.ihdr.width, height = png.ihdr.height;
    if (ok && png.ihdr.interlace_method)
        ok = DecodeInterlaced(png.rows, png.widen, png.stream, png.streamBytes, width, height, placement, &pixels,
                              failure);
    else if (ok)
        ok = DecodeInPlace(png.rows, png.widen, png.stream, png.streamBytes, width, height, &placement, &pixels,
                           failure);
    free(png.table);
    if (!ok) return 0;
    AdoptPixels(record, pixels, (int32_t)width, (int32_t)height);
    record->placement = placement;
    return 1;
}

// The linear light of every level of 16 bits (wide) or of 8, made once for
// the process on first use.
const float* LinearLevels(int wide)
{
    static float sixteen[65536], eight[256];
    static const bool made = [] {
        for (uint32_t v = 0; v < 65536; ++v) sixteen[v] = SrgbToLinear(v / 65535.0f);
        for (uint32_t v = 0; v < 256; ++v) eight[v] = SrgbByteToLinear((unsigned char)v);
        return true;
    }();
    (void)made;
    return wide ? sixteen : eight;
}

// A 16-bit file's samples decoded whole from sRGB into linear light through
// a table of all 65,536 levels; the others' as their 8-bit RGBA, through a
// table of 256. The inflated stream is real memory beside the floats, so it
// counts against the budget too.
int DecodeFloatWith(spng_ctx* ctx, unsigned char* data, uint32_t size, FloatImage* image, Failure* failure)
{
    PreparedPng png;
    if (!PreparePng(ctx, data, size, 0, &png, failure)) {
        free(png.table);
        return 0;
    }
    const uint32_t width = png.ihdr.width, height = png.ihdr.height;
    const size_t declared = (size_t)png.rows.declaredBytes, inflatedBytes = declared + kPngStreamRoom;
    const int wide = png.ihdr.bit_depth == 16;
    if (!AllocateFloatImage(image, width, height, failure)) {
        free(png.table);
        return 0;
    }
    if (!ReserveFloatBytes(inflatedBytes, (int32_t)width, (int32_t)height, failure)) {
        free(png.table);
        ReleaseFloatImage(image);
        return 0;
    }
    const size_t widest = png.rows.widestRowBytes;
    unsigned char* inflated = static_cast<unsigned char*>(AllocateLargeBuffer(inflatedBytes));
    unsigned char* held = static_cast<unsigned char*>(malloc(3 * widest + (size_t)width * 4));
    const float* levels = LinearLevels(wide);
    int ok = inflated && held ? 1 : Fail(failure, FailureNoMemory);
    if (ok) ok = InflatePngImageData(png.stream, png.streamBytes, inflated, declared, failure);
    const unsigned char* from = inflated;
    const unsigned channels = png.widen.samples.channels;
    for (int p = 0; ok && p < png.rows.count; ++p) {
        const PngPass& pass = png.rows.passes[p];
        unsigned char* rgba = held + 3 * widest;
        ok = EachUnfilteredRow(pass, png.rows.pixelBytes, from, held, [&](uint32_t r, const unsigned char* row) {
            float* line = image->pixels + (size_t)(pass.y0 + r * pass.dy) * width * 3;
            if (!wide) png.widen.Widen(row, pass.width, rgba);
            for (uint32_t c = 0; c < pass.width; ++c) {
                float* to = line + (size_t)(pass.x0 + c * pass.dx) * 3;
                for (unsigned k = 0; k < 3; ++k) {
                    if (wide) {
                        // Big-endian samples; grey stands for red, green and blue.
                        const unsigned char* sample = row + ((size_t)c * channels + (channels >= 3 ? k : 0)) * 2;
                        to[k] = levels[BigEndian16(sample)];
                    } else {
                        to[k] = levels[rgba[(size_t)c * 4 + k]];
                    }
                }
            }
        });
        if (!ok) Fail(failure, FailureDamaged);
        from += PassBytes(pass);
    }
    free(held);
    free(inflated);
    free(png.table);
    ReturnFloatBytes(inflatedBytes);
    if (!ok) {
        ReleaseFloatImage(image);
        return 0;
    }
    return 1;
}

// One decode by the library of the buffer's critical chunks alone; the
// buffer's bytes are compacted in place to those chunks.
template <typename Picture, typename Decode>
int DecodeCritical(FileBuffer* file, Picture* picture, Decode decode)
{
    uint32_t kept = file->data ? KeepCriticalChunks(file->data, file->size) : 0;
    spng_ctx* ctx = spng_ctx_new(0);
    int ok = ctx ? decode(ctx, file->data, kept, picture, &file->failure) : Fail(&file->failure, FailureNoMemory);
    if (ctx) spng_ctx_free(ctx);
    return ok;
}

}  // namespace

int PngLoader::DecodeFloat(FloatImage* image)
{
    ReleaseFloatImage(image);
    int ok = DecodeCritical(this, image, DecodeFloatWith);
    Reset();
    return ok;
}

int LoadPngFloat(const char* path, FloatImage* image, Failure* failure)
{
    PngLoader loader;
    ReleaseFloatImage(image);
    if (path && loader.ReadWholeFile(path) && loader.DecodeFloat(image)) return 1;
    return Fail(failure, loader.failure.code != FailureNone ? loader.failure.code : FailureDamaged);
}

int PngLoader::Decode(ImageRecord* record)
{
    int ok = DecodeCritical(this, record, [&](spng_ctx* ctx, unsigned char* bytes, uint32_t kept,
                                              ImageRecord* picture, Failure* cause) {
        return DecodeWith(ctx, bytes, kept, placement, picture, cause);
    });
    Reset();
    return ok;
}

int PngLoader::Load(const char* path, ImageRecord* record) { return LoadThroughBuffer(this, path, record); }
