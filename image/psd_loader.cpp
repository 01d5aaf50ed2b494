#include "image/psd_loader.h"

#include <stdlib.h>
#include <string.h>

#include "image/checked_size.h"
#include "image/image_limits.h"

namespace {

struct PsdHeader {
    uint16_t version;
    uint16_t channels;
    uint32_t rows;
    uint32_t columns;
    uint16_t depth;
    uint16_t mode;
};

const uint32_t kColorTableBytes = 768;
// A PackBits pair (header, value) stores at most 128 bytes, so no stream can
// store more than 64 bytes per byte it holds.
const uint64_t kPackBitsMaxRatio = 64;
// Compression codes 2 and 3 are deflate streams, which expand at most 1032:1;
// the loader does not decode them, but the data must still be there.
const uint64_t kDeflateMaxRatio = 1032;

int ReadHeader(PsdLoader* loader, PsdHeader* header)
{
    const unsigned char* signature = loader->ReadBytes(4);
    if (!signature || memcmp(signature, "8BPS", 4) != 0) return 0;
    return loader->ReadU16BE(&header->version) && loader->ReadBytes(6) &&
           loader->ReadU16BE(&header->channels) && loader->ReadU32BE(&header->rows) &&
           loader->ReadU32BE(&header->columns) && loader->ReadU16BE(&header->depth) &&
           loader->ReadU16BE(&header->mode);
}

// Section lengths may point past the end of the file; the position then
// stays beyond it (it never wraps) and the next read fails.
void SkipBytes(FileBuffer* buffer, uint32_t count)
{
    if (buffer->position > buffer->size || count > buffer->size - buffer->position)
        buffer->position = UINT32_MAX;
    else
        buffer->position += count;
}

// Every size the decoder and the record derive from the header must fit in
// 32 bits: the pixel buffer (4 bytes a pixel, which bounds the plane size
// too) and all planes together.
int SizesFit(const PsdHeader& header, Failure* failure)
{
    uint32_t pixelBytes = 0, planeBytes = 0;
    return ImageSizeAllowed(header.columns, header.rows, failure) &&
           CheckedProduct32(header.columns, header.rows, 4, &pixelBytes) &&
           CheckedProduct32(header.columns, header.rows, header.channels, &planeBytes);
}

// Walks the colour-mode data, the image resources and the layer section;
// tableAt receives the offset of an indexed document's colour table, or 0.
int SkipSections(PsdLoader* loader, uint16_t mode, uint32_t* tableAt)
{
    uint32_t length = 0;
    if (!loader->ReadU32BE(&length)) return 0;
    uint32_t start = loader->position;
    if (mode == 2 && length == kColorTableBytes) {
        if (!loader->ReadBytes(kColorTableBytes)) return 0;
        *tableAt = start;
        loader->position = start;
    }
    SkipBytes(loader, length);
    for (int section = 0; section < 2; ++section) {
        if (!loader->ReadU32BE(&length)) return 0;
        SkipBytes(loader, length);
    }
    return 1;
}

// Refuses, before anything image-sized is allocated, a file too short to
// hold the data its header promises; such a file would fail later anyway.
int DataCanFill(const PsdLoader* loader, uint16_t compression, const PsdHeader& header)
{
    uint64_t total = (uint64_t)header.columns * header.rows * header.channels;
    uint64_t left = loader->BytesLeft();
    if (compression == 0) return left >= total;
    if (compression == 1) {
        uint64_t table = (uint64_t)header.rows * header.channels * 2;
        return left >= table && (left - table) * kPackBitsMaxRatio >= total;
    }
    return left * kDeflateMaxRatio >= total;
}

}  // namespace

PsdLoader::PsdLoader()
    : colorMode(0), width(0), height(0), depth(0), planeSize(0), channelCount(0), planes(nullptr), planesInFile(0)
{
    memset(palette, 0, sizeof palette);
}

PsdLoader::~PsdLoader() { ReleasePlanes(); }

int PsdLoader::Load(const char* path, ImageRecord* image) { return LoadThroughBuffer(this, path, image); }

int PsdLoader::Decode(ImageRecord* image)
{
    if (!image || !data) return 0;
    PsdHeader header = {};
    if (!ReadHeader(this, &header)) return 0;
    if (header.version != 1 || header.channels == 0 || header.depth != 8) {
        // Large documents (version 2) and other depths are real files we do not read.
        if (header.version == 2 || (header.version == 1 && header.channels && header.depth != 8))
            Fail(&failure, FailureUnsupported);
        return 0;
    }
    if (!SizesFit(header, &failure)) return 0;
    uint32_t tableAt = 0;
    if (!SkipSections(this, header.mode, &tableAt)) return 0;
    uint16_t compression = 0;
    if (!ReadU16BE(&compression)) return 0;
    if (!DataCanFill(this, compression, header)) return 0;
    int result = 0;
    if (compression == 0)
        result = AllocatePlaneTable(header.mode, 8, header.columns, header.rows, header.channels) &&
                 ReadRawPlanes(header.columns, header.rows, header.channels);
    else
        result = AllocatePlanes(header.mode, 8, header.columns, header.rows, header.channels) &&
                 (compression != 1 || ReadRlePlanes(header.columns, header.rows, header.channels));
    if (!result) {
        ReleasePlanes();
        return 0;
    }
    for (int i = 0; tableAt && i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[i][c] = data[tableAt + c * 256 + i];
    result = ConvertToImage(image);
    ReleasePlanes();
    return result;
}

// The table of plane pointers and the sizes; the planes themselves come
// from AllocatePlanes or, for raw data, from the file bytes.
int PsdLoader::AllocatePlaneTable(int32_t mode, int32_t bits, uint32_t columns, uint32_t rows, int32_t channels)
{
    ReleasePlanes();
    if (channels <= 0) return 0;
    planes = static_cast<unsigned char**>(calloc((size_t)channels, sizeof *planes));
    if (!planes) return Fail(&failure, FailureNoMemory);
    colorMode = mode;
    channelCount = channels;
    uint32_t bytes = 0;
    if (!CheckedProduct32(columns, (uint32_t)(bits / 8), rows, &bytes) || bytes == 0) return 0;
    width = columns;
    planeSize = bytes;
    height = rows;
    depth = bits;
    return 1;
}

int PsdLoader::AllocatePlanes(int32_t mode, int32_t bits, uint32_t columns, uint32_t rows, int32_t channels)
{
    if (!AllocatePlaneTable(mode, bits, columns, rows, channels)) return 0;
    for (int32_t c = 0; c < channels; ++c) {
        planes[c] = static_cast<unsigned char*>(calloc(planeSize, 1));
        if (!planes[c]) return Fail(&failure, FailureNoMemory);
    }
    return 1;
}

// Raw planes are used where they lie in the file bytes, which outlive them
// (Load frees the bytes only after Decode has released the planes); nothing
// image-sized is copied. Needs a table whose planes are not yet set.
int PsdLoader::ReadRawPlanes(uint32_t columns, uint32_t rows, int32_t channels)
{
    if (!planes || planesInFile || channels != channelCount) return 0;
    if ((uint64_t)columns * rows != planeSize) return 0;
    for (int32_t c = 0; c < channels; ++c)
        if (planes[c]) return 0;
    planesInFile = 1;
    for (int32_t c = 0; c < channels; ++c) {
        const unsigned char* plane = ReadBytes(planeSize);
        if (!plane) return 0;
        planes[c] = data + (plane - data);
    }
    return 1;
}

namespace {

// The PackBits stream runs across rows and planes: a run that fills one
// plane goes on at the start of the next.
struct PlaneCursor {
    unsigned char* const* planes;
    uint32_t planeSize;
    uint32_t plane;
    unsigned char* out;
    uint32_t room;  // bytes left in the current plane
};

// Stores count bytes (from bytes, or count copies of value when bytes is
// null); the caller never stores more than the planes hold.
void StoreRun(PlaneCursor* cursor, const unsigned char* bytes, unsigned char value, uint32_t count)
{
    while (count > 0) {
        if (cursor->room == 0) {
            cursor->out = cursor->planes[++cursor->plane];
            cursor->room = cursor->planeSize;
        }
        uint32_t n = count < cursor->room ? count : cursor->room;
        unsigned char* out = cursor->out;
        if (bytes) {
            for (uint32_t i = 0; i < n; ++i) out[i] = bytes[i];
            bytes += n;
        } else {
            for (uint32_t i = 0; i < n; ++i) out[i] = value;
        }
        cursor->out += n;
        cursor->room -= n;
        count -= n;
    }
}

}  // namespace

int PsdLoader::ReadRlePlanes(uint32_t columns, uint32_t rows, int32_t channels)
{
    if (!planes || planesInFile || channels <= 0 || channels > channelCount) return 0;
    if ((uint64_t)columns * rows > planeSize) return 0;
    // The row byte counts are not used, but they must all be present.
    uint64_t table = (uint64_t)rows * (uint32_t)channels * 2;
    if (table > BytesLeft()) return 0;
    const unsigned char* in = data + position + table;
    const unsigned char* end = data + size;
    uint64_t left = (uint64_t)columns * rows * (uint32_t)channels;
    PlaneCursor cursor = {planes, planeSize, 0, planes[0], planeSize};
    while (left > 0) {
        if (in == end) return 0;
        unsigned header = *in++;
        if (header == 128) continue;
        uint32_t run = header < 128 ? header + 1 : 257 - header;
        uint32_t take = run <= left ? run : (uint32_t)left;
        if (header < 128) {
            // A literal run cut short by the end of the image still takes
            // one more byte before decoding stops.
            uint32_t used = run <= left ? run : take + 1;
            if ((size_t)(end - in) < used) return 0;
            StoreRun(&cursor, in, 0, take);
            in += used;
        } else {
            if (in == end) return 0;
            StoreRun(&cursor, nullptr, *in++, take);
        }
        left -= take;
    }
    position = (uint32_t)(in - data);
    return 1;
}

void PsdLoader::ReleasePlanes()
{
    if (planes) {
        for (int32_t c = 0; c < channelCount && !planesInFile; ++c) free(planes[c]);
        free(planes);
    }
    planes = nullptr;
    planesInFile = 0;
    colorMode = 0;
    width = 0;
    height = 0;
    depth = 0;
    planeSize = 0;
    channelCount = 0;
    memset(palette, 0, sizeof palette);
}

namespace {

void FillGrey(unsigned char* pixels, const unsigned char* grey, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k, pixels += 4) StoreOpaquePixel(pixels, grey[k], grey[k], grey[k]);
}

void FillIndexed(unsigned char* pixels, const unsigned char* index, const unsigned char (*palette)[3], uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k, pixels += 4) {
        memcpy(pixels, palette[index[k]], 3);
        pixels[3] = 255;
    }
}

// Components without a plane keep the zero the caller cleared them to.
void FillRgb(unsigned char* pixels, unsigned char* const* planes, int32_t channels, uint32_t count)
{
    const unsigned char* r = planes[0];
    if (channels >= 3) {
        const unsigned char* g = planes[1];
        const unsigned char* b = planes[2];
        for (uint32_t k = 0; k < count; ++k, pixels += 4) StoreOpaquePixel(pixels, r[k], g[k], b[k]);
        return;
    }
    const unsigned char* g = channels == 2 ? planes[1] : nullptr;
    for (uint32_t k = 0; k < count; ++k, pixels += 4) {
        pixels[0] = r[k];
        if (g) pixels[1] = g[k];
        pixels[3] = 255;
    }
}

// Every other colour mode (CMYK, Lab, multichannel, duotone) is shown as
// the plain mean of its channels, with no colour conversion: the reciprocal
// is single precision, the product is not, and it truncates. Odd as it is,
// it is kept to the bit, so that such documents give the same faces they
// always gave.
void FillAverage(unsigned char* pixels, unsigned char* const* planes, int32_t channels, uint32_t count)
{
    float scale = 1.0f / (float)channels;
    for (uint32_t k = 0; k < count; ++k, pixels += 4) {
        uint32_t sum = 0;
        for (int32_t c = 0; c < channels; ++c) sum += planes[c][k];
        pixels[0] = pixels[1] = pixels[2] = (unsigned char)((double)sum * (double)scale);
        pixels[3] = 255;
    }
}

}  // namespace

int PsdLoader::ConvertToImage(ImageRecord* image)
{
    if (!image || !planes) return 0;
    uint64_t count = (uint64_t)width * height;
    if (count > planeSize) return 0;
    // An RGB document with fewer than three channels leaves components
    // unwritten; they are cleared rather than left as stale heap bytes.
    int partial = colorMode == 3 && channelCount < 3;
    unsigned char* pixels = AllocateRgba(width, height, partial, &failure);
    if (!pixels) return 0;
    uint32_t n = (uint32_t)count;
    if (colorMode == 1) FillGrey(pixels, planes[0], n);
    else if (colorMode == 2) FillIndexed(pixels, planes[0], palette, n);
    else if (colorMode == 3) FillRgb(pixels, planes, channelCount, n);
    else FillAverage(pixels, planes, channelCount, n);
    AdoptPixels(image, pixels, (int32_t)width, (int32_t)height);
    return 1;
}
