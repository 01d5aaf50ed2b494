#include "image/dds_loader.h"

#include <stdlib.h>
#include <string.h>

#include "image/checked_size.h"
#include "image/dds_header.h"
#include "image/dds_uncompressed.h"
#include "image/dxt_blocks.h"
#include "image/image_limits.h"

namespace {

// Where the top-level image lies in the file buffer: data, the bytes the
// decoder may read, and the distance between uncompressed rows.
struct DdsImageData {
    const unsigned char* data;
    uint32_t dataSize;
    uint64_t rowBytes;
};

uint32_t DxtBlockBytes(uint32_t fourCC) { return fourCC == kFourCcDxt1 ? 8 : 16; }

}  // namespace

// Every size comes from 32-bit header fields, so each product is formed in 64
// bits and refused beyond 32; the image data is used in place in the buffer.
static int LocateImageData(DdsLoader* file, const DdsHeader& h, DdsImageData* out)
{
    if (h.flags & kDdsLinearSizeFlag) {
        out->dataSize = h.pitchOrLinearSize;
        out->rowBytes = (uint64_t)h.width * DdsPixelStep(h);
        out->data = out->dataSize ? file->ReadBytes(out->dataSize) : nullptr;
        return out->data != nullptr;
    }
    // Block data has no row slots: whatever the pitch field and bit count say
    // (writers leave them 0 or fill them in several ways), the top level is
    // the blocks the image needs, back to back.
    if (h.fourCC != 0) {
        uint64_t blocks = DxtDataSize(h.width, h.height, DxtBlockBytes(h.fourCC));
        if (blocks > UINT32_MAX) return 0;
        out->dataSize = (uint32_t)blocks;
        out->rowBytes = 0;
        out->data = file->ReadBytes(out->dataSize);
        return out->data != nullptr;
    }
    uint32_t dataSize = 0;
    uint64_t rowLength = (uint64_t)h.bitCount * h.width / 8;
    if (!CheckedProduct32(h.pitchOrLinearSize, h.height, &dataSize) || dataSize == 0 || rowLength == 0 ||
        rowLength > h.pitchOrLinearSize)
        return 0;
    out->rowBytes = rowLength;
    out->dataSize = (uint32_t)(rowLength * h.height);
    out->data = file->ReadBytes(out->dataSize);
    return out->data != nullptr;
}

static int DecodeImage(const DdsHeader& h, const DdsImageData& d, unsigned char* scratch)
{
    switch (h.fourCC) {
    case 0: return DecodeUncompressed(h, d.data, d.dataSize, d.rowBytes, scratch);
    case kFourCcDxt1: return DecodeDxt1(h.width, h.height, d.data, d.dataSize, scratch);
    case kFourCcDxt3: return DecodeDxt3(h.width, h.height, d.data, d.dataSize, scratch);
    default: return DecodeDxt5(h.width, h.height, d.data, d.dataSize, scratch);
    }
}

// Refuses what cannot decode before the image-sized buffers are taken, so a
// small file cannot claim gigabytes of block data it does not hold.
static int CheckDecodable(const DdsHeader& h, const DdsImageData& d)
{
    if (h.fourCC == 0) return PickDdsLayout(h) != DdsLayoutNone;
    return DxtDataSize(h.width, h.height, DxtBlockBytes(h.fourCC)) <= d.dataSize;
}

// The decoders leave every fourth byte alone, so filling the buffer with
// opaque black before they run makes the image opaque whatever alpha the
// file carries, and leaves texels that short uncompressed data never
// reaches black, in one pass over the buffer.
static void FillOpaqueBlack(unsigned char* pixels, size_t texels)
{
    const unsigned char opaqueBlack[4] = {0, 0, 0, 255};
    uint32_t texel;
    memcpy(&texel, opaqueBlack, 4);
    for (size_t i = 0; i < texels; ++i) memcpy(pixels + 4 * i, &texel, 4);
}

static int DecodeInto(DdsLoader* file, const DdsHeader& h, ImageRecord* record)
{
    if (!ImageSizeAllowed(h.width, h.height, &file->failure)) return 0;
    DdsImageData d;
    if (!LocateImageData(file, h, &d)) return 0;
    if (!CheckDecodable(h, d)) {
        if (h.fourCC == 0 && PickDdsLayout(h) == DdsLayoutNone) Fail(&file->failure, FailureUnsupported);
        return 0;
    }
    // The pixel buffer is the decoders' scratch image, so one image-sized
    // buffer is touched instead of two.
    unsigned char* pixels = AllocateRgba(h.width, h.height, 0, &file->failure);
    if (!pixels) return 0;
    FillOpaqueBlack(pixels, (size_t)h.width * h.height);
    if (!DecodeImage(h, d, pixels)) {
        free(pixels);
        return 0;
    }
    AdoptPixels(record, pixels, (int32_t)h.width, (int32_t)h.height);
    return 1;
}

int DdsLoader::Decode(ImageRecord* record)
{
    DdsHeader header;
    const unsigned char* bytes = ReadBytes(kDdsHeaderBytes);
    int ok = bytes && ParseDdsHeader(bytes, &header);
    if (bytes && !ok && memcmp(bytes, "DDS ", 4) == 0) Fail(&failure, FailureUnsupported);
    ok = ok && DecodeInto(this, header, record);
    Reset();
    return ok;
}

int DdsLoader::Load(const char* path, ImageRecord* record) { return LoadThroughBuffer(this, path, record); }
