#include "image/png_loader.h"

#include <spng.h>
#include <stdlib.h>
#include <string.h>

#include "image/checked_size.h"
#include "image/float_budget.h"
#include "image/image_limits.h"
#include "image/srgb.h"

namespace {

// Ancillary chunks (text, profiles, EXIF) are kept by the library while it
// reads; a few bytes of file must not make it hold more than this. Image
// data chunks are streamed, not kept, and may be any size.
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
        uint32_t length = (uint32_t)data[at] << 24 | (uint32_t)data[at + 1] << 16 | (uint32_t)data[at + 2] << 8 |
                          data[at + 3];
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

// The header is read and the size checked before the image-sized buffer is
// taken; the library then decodes into it.
// The library's limits set, the bytes handed over, the header read and its
// size checked.
int ReadHeader(spng_ctx* ctx, const unsigned char* data, uint32_t size, struct spng_ihdr* ihdr, Failure* failure)
{
    spng_set_image_limits(ctx, (uint32_t)MaxImageSide, (uint32_t)MaxImageSide);
    spng_set_chunk_limits(ctx, kMostChunkBytes, kMostKeptChunkBytes);
    spng_set_option(ctx, SPNG_CHUNK_COUNT_LIMIT, kMostChunks);
    if (int error = spng_set_png_buffer(ctx, data, size)) return Fail(failure, FailureOf(error));
    if (int error = spng_get_ihdr(ctx, ihdr)) return Fail(failure, FailureOf(error));
    return ImageSizeAllowed(ihdr->width, ihdr->height, failure);
}

// Grey or palette of 1, 2 or 4 bits: the library widens such pixels one by
// one, seconds for a picture at the size limit. Their rows are taken packed
// instead and widened a byte at a time through a table of the pixels each
// byte makes.
int IsLowDepth(const struct spng_ihdr& ihdr)
{
    return (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE || ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) &&
           ihdr.bit_depth < 8;
}

// Only grey and alpha and RGBA files carry alpha; the library gives every
// other pixel an opaque one already (the transparency chunk is never read).
int CarriesAlpha(const struct spng_ihdr& ihdr)
{
    return ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
}

// The pixels each packed byte makes, as the library would widen them: grey
// levels scaled to 255, palette indexes looked up, and an index past the
// palette's end black, as the library leaves it.
struct LowDepthTable {
    uint32_t pixels[256][8];
};

int BuildLowDepthTable(spng_ctx* ctx, const struct spng_ihdr& ihdr, LowDepthTable* table)
{
    const unsigned depth = ihdr.bit_depth, perByte = 8 / depth, most = (1u << depth) - 1;
    unsigned char colours[16][4] = {};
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

void WidenRow(const LowDepthTable& table, unsigned depth, const unsigned char* packed, uint32_t width,
              unsigned char* out)
{
    const unsigned perByte = 8 / depth;
    size_t whole = width / perByte;
    for (size_t b = 0; b < whole; ++b) memcpy(out + b * perByte * 4, table.pixels[packed[b]], perByte * 4);
    if (size_t rest = width % perByte) memcpy(out + whole * perByte * 4, table.pixels[packed[whole]], rest * 4);
}

// Every row in file order through row (rowBytes), handed to take with its
// index once decoded. The last row's decode reports the end of the image.
template <typename Take>
int EachRow(spng_ctx* ctx, uint32_t height, unsigned char* (*rowOf)(void*, uint32_t), void* context, size_t rowBytes,
            Take take)
{
    for (uint32_t y = 0; y < height; ++y) {
        int error = spng_decode_row(ctx, rowOf(context, y), rowBytes);
        if (error && !(error == SPNG_EOI && y + 1 == height)) return error;
        take(y);
    }
    return 0;
}

unsigned char* SameRow(void* row, uint32_t) { return static_cast<unsigned char*>(row); }

// A row of the record laid out as placement asks: in its place, turned.
struct PlacedPixels {
    unsigned char* pixels;
    uint32_t width, height;
    RowPlacement placement;
    unsigned char* Row(uint32_t y) const { return pixels + (size_t)PlacedRow(placement, y, height) * width * 4; }
    void Finish(unsigned char* row) const
    {
        if (placement.mirrored) MirrorRows(row, width * 4, 1);
    }
};

unsigned char* PlacedRowOf(void* context, uint32_t y) { return static_cast<PlacedPixels*>(context)->Row(y); }

int DecodeLowDepth(spng_ctx* ctx, const struct spng_ihdr& ihdr, const PlacedPixels& to)
{
    LowDepthTable* table = static_cast<LowDepthTable*>(malloc(sizeof(LowDepthTable)));
    if (!table) return SPNG_EMEM;
    int error = BuildLowDepthTable(ctx, ihdr, table);
    const size_t rowBytes = ((size_t)ihdr.width * ihdr.bit_depth + 7) / 8;
    // An interlaced file's rows come back in seven passes, so the packed
    // picture is held whole (an eighth of a byte a pixel at 1 bit) and
    // widened once it is in. The library merges each pass's samples into
    // the bytes already there, so those start cleared.
    const size_t heldRows = ihdr.interlace_method ? ihdr.height : 1;
    unsigned char* packed = error ? nullptr : static_cast<unsigned char*>(calloc(heldRows, rowBytes));
    if (!error && !packed) error = SPNG_EMEM;
    auto widen = [&](uint32_t y, const unsigned char* row) {
        unsigned char* out = to.Row(y);
        WidenRow(*table, ihdr.bit_depth, row, ihdr.width, out);
        to.Finish(out);
    };
    if (!error && ihdr.interlace_method) {
        error = spng_decode_image(ctx, packed, rowBytes * heldRows, SPNG_FMT_PNG, 0);
        for (uint32_t y = 0; !error && y < ihdr.height; ++y) widen(y, packed + (size_t)y * rowBytes);
    } else if (!error) {
        error = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE);
        if (!error) error = EachRow(ctx, ihdr.height, SameRow, packed, rowBytes, [&](uint32_t y) { widen(y, packed); });
    }
    free(packed);
    free(table);
    return error;
}

// Rows decoded by the library straight into their places and turned while
// they are still in the cache: the 8-bit palette pictures, whose pixels the
// library gives opaque.
int DecodeRows(spng_ctx* ctx, const struct spng_ihdr& ihdr, PlacedPixels* to)
{
    const size_t rowBytes = (size_t)ihdr.width * 4;
    int error = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_PROGRESSIVE);
    if (error) return error;
    return EachRow(ctx, ihdr.height, PlacedRowOf, to, rowBytes, [&](uint32_t y) { to->Finish(to->Row(y)); });
}

// Grey, grey and alpha, RGB and RGBA of 8 or 16 bits are taken from the
// library as the file's own samples and made RGBA here: the library's RGBA
// conversion goes a sample at a time and, for a grey file, costs more than
// decoding it. The pixels are the library's: a 16-bit sample's high byte
// (the library's own rule), grey copied to red, green and blue, and alpha
// 255 throughout (see CarriesAlpha).
struct Samples {
    unsigned channels, bytes;  // a pixel's samples, a sample's bytes (host order)
};

int SamplesOf(const struct spng_ihdr& ihdr, Samples* samples)
{
    if (ihdr.bit_depth != 8 && ihdr.bit_depth != 16) return 0;
    unsigned channels = 0;
    switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE: channels = 1; break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: channels = 2; break;
    case SPNG_COLOR_TYPE_TRUECOLOR: channels = 3; break;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: channels = 4; break;
    default: return 0;
    }
    *samples = Samples{channels, ihdr.bit_depth / 8u};
    return 1;
}

// The RGBA of pixel i of samples, as four bytes in memory order.
template <unsigned Channels, unsigned Bytes>
inline uint32_t PixelOf(const unsigned char* samples, size_t i)
{
    // A 16-bit sample's high byte: the library gives samples in host order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const unsigned high = 0;
#else
    const unsigned high = Bytes - 1;
#endif
    const unsigned char* p = samples + i * Channels * Bytes;
    unsigned char rgba[4] = {p[high], Channels >= 3 ? p[Bytes + high] : p[high],
                             Channels >= 3 ? p[2 * Bytes + high] : p[high], 255};
    uint32_t pixel;
    memcpy(&pixel, rgba, 4);
    return pixel;
}

// The RGBA of pixels 0 to count - 1 of samples. Written from the last pixel
// back, so that the samples may lie at the start of out itself: a pixel's
// RGBA never reaches the samples of the pixels before it.
template <unsigned Channels, unsigned Bytes>
void ExpandSamples(const unsigned char* samples, size_t count, unsigned char* out)
{
    for (size_t i = count; i-- > 0;) {
        uint32_t pixel = PixelOf<Channels, Bytes>(samples, i);
        memcpy(out + 4 * i, &pixel, 4);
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

// Rows of samples decoded one at a time and expanded straight into their
// places; an interlaced file's come pass by pass, so its samples are decoded
// whole into the start of the picture's own buffer and expanded there, when
// they fit in it (up to 4 bytes a pixel).
int DecodeSamples(spng_ctx* ctx, const struct spng_ihdr& ihdr, Samples samples, PlacedPixels* to)
{
    const size_t pixelBytes = (size_t)samples.channels * samples.bytes;
    const size_t rowBytes = (size_t)ihdr.width * pixelBytes;
    if (ihdr.interlace_method) {
        to->placement = RowPlacement{};
        size_t count = (size_t)ihdr.width * ihdr.height;
        int error = spng_decode_image(ctx, to->pixels, count * pixelBytes, SPNG_FMT_PNG, 0);
        if (!error) ExpandRow(samples, to->pixels, count, to->pixels);
        return error;
    }
    unsigned char* row = static_cast<unsigned char*>(malloc(rowBytes));
    if (!row) return SPNG_EMEM;
    int error = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE);
    if (!error)
        error = EachRow(ctx, ihdr.height, SameRow, row, rowBytes, [&](uint32_t y) {
            unsigned char* out = to->Row(y);
            ExpandRow(samples, row, ihdr.width, out);
            to->Finish(out);
        });
    free(row);
    return error;
}

int DecodeWith(spng_ctx* ctx, const unsigned char* data, uint32_t size, RowPlacement placement, ImageRecord* record,
               Failure* failure)
{
    struct spng_ihdr ihdr;
    if (!ReadHeader(ctx, data, size, &ihdr, failure)) return 0;
    size_t byteSize = 0;
    if (int error = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &byteSize)) return Fail(failure, FailureOf(error));
    if (byteSize != (size_t)ihdr.width * ihdr.height * 4) return Fail(failure, FailureDamaged);
    unsigned char* pixels = AllocateRgba(ihdr.width, ihdr.height, 0, failure);
    if (!pixels) return 0;
    PlacedPixels to = {pixels, ihdr.width, ihdr.height, placement};
    int error = 0;
    Samples samples;
    if (IsLowDepth(ihdr)) {
        error = DecodeLowDepth(ctx, ihdr, to);
    } else if (SamplesOf(ihdr, &samples) && (!ihdr.interlace_method || samples.channels * samples.bytes <= 4)) {
        error = DecodeSamples(ctx, ihdr, samples, &to);
    } else if (!ihdr.interlace_method) {
        error = DecodeRows(ctx, ihdr, &to);
    } else {
        // Interlaced rows come back pass by pass: decoded whole, the rows are
        // as the file shows them and are turned afterwards.
        to.placement = RowPlacement{};
        error = spng_decode_image(ctx, pixels, byteSize, SPNG_FMT_RGBA8, 0);
        if (!error && CarriesAlpha(ihdr))
            for (size_t i = 3; i < byteSize; i += 4) pixels[i] = 255;
    }
    if (error) {
        free(pixels);
        return Fail(failure, FailureOf(error));
    }
    AdoptPixels(record, pixels, (int32_t)ihdr.width, (int32_t)ihdr.height);
    record->placement = to.placement;
    return 1;
}

// 16 bits a sample (host order) for a 16-bit file, 8 for the others, then
// each sample decoded from sRGB into linear light. The samples' buffer is
// real memory beside the floats, so it counts against the budget too.
int DecodeFloatWith(spng_ctx* ctx, const unsigned char* data, uint32_t size, FloatImage* image, Failure* failure)
{
    struct spng_ihdr ihdr;
    if (!ReadHeader(ctx, data, size, &ihdr, failure)) return 0;
    int wide = ihdr.bit_depth == 16;
    int format = wide ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    size_t sampleBytes = wide ? 2 : 1, byteSize = 0;
    if (int error = spng_decoded_image_size(ctx, format, &byteSize)) return Fail(failure, FailureOf(error));
    if (byteSize != (size_t)ihdr.width * ihdr.height * 4 * sampleBytes) return Fail(failure, FailureDamaged);
    if (!AllocateFloatImage(image, ihdr.width, ihdr.height, failure)) return 0;
    if (!ReserveFloatBytes(byteSize, (int32_t)ihdr.width, (int32_t)ihdr.height, failure)) {
        ReleaseFloatImage(image);
        return 0;
    }
    unsigned char* samples = static_cast<unsigned char*>(malloc(byteSize));
    int error = samples ? spng_decode_image(ctx, samples, byteSize, format, 0) : SPNG_EMEM;
    if (!error) {
        size_t count = (size_t)ihdr.width * ihdr.height;
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c) {
                if (wide) {
                    uint16_t v;
                    memcpy(&v, samples + 2 * (4 * i + c), 2);
                    image->pixels[3 * i + c] = SrgbToLinear(v / 65535.0f);
                } else {
                    image->pixels[3 * i + c] = SrgbByteToLinear(samples[4 * i + c]);
                }
            }
    }
    free(samples);
    ReturnFloatBytes(byteSize);
    if (error) {
        ReleaseFloatImage(image);
        return Fail(failure, FailureOf(error));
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
    int ok = DecodeCritical(this, record, [&](spng_ctx* ctx, const unsigned char* bytes, uint32_t kept,
                                              ImageRecord* picture, Failure* cause) {
        return DecodeWith(ctx, bytes, kept, placement, picture, cause);
    });
    Reset();
    return ok;
}

int PngLoader::Load(const char* path, ImageRecord* record) { return LoadThroughBuffer(this, path, record); }
