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
// Chunks are copied whole with their CRCs; a chunk structure that breaks
// off is handed over from there as it stands, for the library to judge.
unsigned char* CriticalChunks(const unsigned char* data, uint32_t size, uint32_t* kept)
{
    unsigned char* out = static_cast<unsigned char*>(malloc(size ? size : 1));
    if (!out) return nullptr;
    const uint32_t kSignature = 8;
    uint32_t at = size < kSignature ? size : kSignature, used = at;
    memcpy(out, data, at);
    while (size - at >= 12) {
        uint32_t length = (uint32_t)data[at] << 24 | (uint32_t)data[at + 1] << 16 | (uint32_t)data[at + 2] << 8 |
                          data[at + 3];
        if (length > size - at - 12) break;
        uint32_t whole = length + 12;
        int critical = !(data[at + 4] & 0x20);  // the case bit of the type's first letter
        if (critical) {
            memcpy(out + used, data + at, whole);
            used += whole;
        }
        at += whole;
    }
    memcpy(out + used, data + at, size - at);
    *kept = used + (size - at);
    return out;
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

// Grey of 1, 2 or 4 bits: the library widens such pixels one by one, seconds
// for a picture at the size limit. Its rows are taken packed instead and
// widened a byte at a time through a table of the pixels each byte makes.
// Interlaced files keep the library's path.
int IsLowDepthGrey(const struct spng_ihdr& ihdr)
{
    return ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE && ihdr.bit_depth < 8 && ihdr.interlace_method == 0;
}

int DecodeLowDepthGrey(spng_ctx* ctx, const struct spng_ihdr& ihdr, unsigned char* pixels)
{
    const unsigned depth = ihdr.bit_depth, perByte = 8 / depth, most = (1u << depth) - 1;
    uint32_t table[256][8];
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned i = 0; i < perByte; ++i) {
            unsigned char grey = (unsigned char)(((byte >> (8 - depth * (i + 1))) & most) * 255 / most);
            const unsigned char texel[4] = {grey, grey, grey, 255};
            memcpy(&table[byte][i], texel, 4);
        }
    const size_t rowBytes = ((size_t)ihdr.width * depth + 7) / 8;
    unsigned char* row = static_cast<unsigned char*>(malloc(rowBytes));
    if (!row) return SPNG_EMEM;
    int error = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE);
    // The last row's decode reports the end of the image.
    for (uint32_t y = 0; !error && y < ihdr.height; ++y) {
        error = spng_decode_row(ctx, row, rowBytes);
        if (error && !(error == SPNG_EOI && y + 1 == ihdr.height)) break;
        unsigned char* out = pixels + (size_t)y * ihdr.width * 4;
        size_t whole = ihdr.width / perByte;
        for (size_t b = 0; b < whole; ++b) memcpy(out + b * perByte * 4, table[row[b]], perByte * 4);
        if (size_t rest = ihdr.width % perByte) memcpy(out + whole * perByte * 4, table[row[whole]], rest * 4);
        if (error == SPNG_EOI) error = 0, y = ihdr.height;
    }
    free(row);
    return error;
}

int DecodeWith(spng_ctx* ctx, const unsigned char* data, uint32_t size, ImageRecord* record, Failure* failure)
{
    struct spng_ihdr ihdr;
    if (!ReadHeader(ctx, data, size, &ihdr, failure)) return 0;
    size_t byteSize = 0;
    if (int error = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &byteSize)) return Fail(failure, FailureOf(error));
    if (byteSize != (size_t)ihdr.width * ihdr.height * 4) return Fail(failure, FailureDamaged);
    unsigned char* pixels = AllocateRgba(ihdr.width, ihdr.height, 0, failure);
    if (!pixels) return 0;
    // Without the transparency flag the colour is the stored one; the alpha
    // the library fills in is then overwritten, since faces are opaque.
    if (IsLowDepthGrey(ihdr)) {
        if (int error = DecodeLowDepthGrey(ctx, ihdr, pixels)) {
            free(pixels);
            return Fail(failure, FailureOf(error));
        }
        AdoptPixels(record, pixels, (int32_t)ihdr.width, (int32_t)ihdr.height);
        return 1;
    }
    if (int error = spng_decode_image(ctx, pixels, byteSize, SPNG_FMT_RGBA8, 0)) {
        free(pixels);
        return Fail(failure, FailureOf(error));
    }
    for (size_t i = 3; i < byteSize; i += 4) pixels[i] = 255;
    AdoptPixels(record, pixels, (int32_t)ihdr.width, (int32_t)ihdr.height);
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

// One decode by the library of the file's critical chunks alone.
template <typename Picture>
int DecodeCritical(const unsigned char* data, uint32_t size, Picture* picture, Failure* failure,
                   int (*decode)(spng_ctx*, const unsigned char*, uint32_t, Picture*, Failure*))
{
    uint32_t kept = 0;
    unsigned char* critical = CriticalChunks(data, size, &kept);
    spng_ctx* ctx = critical ? spng_ctx_new(0) : nullptr;
    int ok = ctx ? decode(ctx, critical, kept, picture, failure) : Fail(failure, FailureNoMemory);
    if (ctx) spng_ctx_free(ctx);
    free(critical);
    return ok;
}

}  // namespace

int PngLoader::DecodeFloat(FloatImage* image)
{
    ReleaseFloatImage(image);
    int ok = DecodeCritical(data, size, image, &failure, DecodeFloatWith);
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
    int ok = DecodeCritical(data, size, record, &failure, DecodeWith);
    Reset();
    return ok;
}

int PngLoader::Load(const char* path, ImageRecord* record) { return LoadThroughBuffer(this, path, record); }
