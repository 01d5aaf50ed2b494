#include "image/dds_cube_map.h"

#include <stdlib.h>
#include <string.h>

#include "image/dds_header.h"
#include "image/dds_loader.h"
#include "image/dds_uncompressed.h"
#include "image/dxt_blocks.h"
#include "image/image_limits.h"
#include "platform/byte_order.h"

namespace {

enum : uint32_t {
    kMipCountFlag = 0x20000,
    kMipCountOffset = 28,
    kCaps2Offset = 112,
    kCubeMapFlag = 0x200,
    kAllSixFaces = 0xFC00,  // +X 0x400, -X 0x800, +Y 0x1000, -Y 0x2000, +Z 0x4000, -Z 0x8000
};

// Where each stored face goes, in the file's order +X, -X, +Y, -Y, +Z, -Z.
const CubeFace kStoredFaces[6] = {Right, Left, Top, Bottom, Front, Back};

// Bytes of one mip level: whole blocks for DXT, whole rows of the bit count
// (rows back to back, as the loader reads them) otherwise.
uint64_t LevelBytes(const DdsHeader& h, uint32_t width, uint32_t height)
{
    if (h.fourCC == 0) return (uint64_t)h.bitCount * width / 8 * height;
    return DxtDataSize(width, height, h.fourCC == kFourCcDxt1 ? 8 : 16);
}

// The bytes from one face's top level to the next face's: its whole chain.
uint64_t FaceChainBytes(const DdsHeader& h, uint32_t levels)
{
    uint64_t total = 0;
    uint32_t width = h.width, height = h.height;
    for (uint32_t level = 0; level < levels && level < 32; ++level) {
        total += LevelBytes(h, width, height);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return total;
}

// One face as a DDS file of its own (the header made to describe only its
// top level), decoded by the loader as any DDS face is.
int DecodeFace(const unsigned char* header, const unsigned char* top, uint32_t topBytes, ImageRecord* face,
               Failure* failure)
{
    DdsLoader single;
    single.data = static_cast<unsigned char*>(malloc((size_t)kDdsHeaderBytes + topBytes));
    if (!single.data) return Fail(failure, FailureNoMemory);
    single.size = kDdsHeaderBytes + topBytes;
    memcpy(single.data, header, kDdsHeaderBytes);
    memcpy(single.data + kDdsHeaderBytes, top, topBytes);
    PutLittleEndian32(single.data + 8, LittleEndian32(header + 8) | kDdsLinearSizeFlag);
    PutLittleEndian32(single.data + 20, topBytes);
    if (single.Decode(face) && face->pixels) return 1;
    return Fail(failure, single.failure.code != FailureNone ? single.failure.code : FailureDamaged);
}

int SplitFaces(const FileBuffer& file, const DdsHeader& h, ImageRecord faces[6], Failure* failure)
{
    const unsigned char* header = file.data;
    if (!(LittleEndian32(header + kCaps2Offset) & kCubeMapFlag)) return Fail(failure, FailureNotCubeMap);
    if ((LittleEndian32(header + kCaps2Offset) & kAllSixFaces) != kAllSixFaces) return Fail(failure, FailureCubeMapLacksFaces);
    // Six faces are one picture's worth of pixels, as a strip of them would be.
    if (!ImageSizeAllowed((int64_t)h.width * 6, h.height, failure)) return 0;
    if (h.fourCC == 0 && (h.bitCount == 0 || h.bitCount > 32)) return Fail(failure, FailureDamaged);
    uint32_t levels = (h.flags & kMipCountFlag) ? LittleEndian32(header + kMipCountOffset) : 1;
    uint64_t topBytes = LevelBytes(h, h.width, h.height);
    uint64_t chainBytes = FaceChainBytes(h, levels ? levels : 1);
    uint64_t available = file.size - kDdsHeaderBytes;
    if (topBytes == 0 || chainBytes * 5 + topBytes > available) return Fail(failure, FailureDamaged);
    for (int stored = 0; stored < 6; ++stored) {
        const unsigned char* top = file.data + kDdsHeaderBytes + chainBytes * stored;
        if (!DecodeFace(header, top, (uint32_t)topBytes, &faces[kStoredFaces[stored]], failure)) return 0;
    }
    return 1;
}

}  // namespace

int LoadDdsCubeMap(const char* path, ImageRecord faces[6], Failure* failure)
{
    for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
    FileBuffer file;
    DdsHeader h;
    int ok = 0;
    if (!path || !file.ReadWholeFile(path))
        Fail(failure, file.failure.code != FailureNone ? file.failure.code : FailureNotFound);
    else if (file.size < kDdsHeaderBytes || !ParseDdsHeader(file.data, &h))
        Fail(failure, FailureNotCubeMap);
    else
        ok = SplitFaces(file, h, faces, failure);
    if (!ok)
        for (int face = 0; face < 6; ++face) ReleaseImage(&faces[face]);
    return ok;
}
