// A DDS cube map of the environment: uncompressed 32-bit BGRA, one mip level,
// the six faces in Direct3D's order as --cubemap reads them (none turned).
#include <stdlib.h>
#include <string.h>

#include "image/checked_size.h"
#include "platform/atomic_file.h"
#include "platform/byte_order.h"
#include "render/environment_output.h"
#include "render/stage_timings.h"

// The header's 128 bytes are the 4-byte magic and the 124-byte structure after it.
enum : uint32_t {
    kDdsHeaderBytes = 128,
    kDdsdCaps = 0x1, kDdsdHeight = 0x2, kDdsdWidth = 0x4, kDdsdPitch = 0x8, kDdsdPixelFormat = 0x1000,
    kDdpfAlphaPixels = 0x1, kDdpfRgb = 0x40,
    kDdsCapsComplex = 0x8, kDdsCapsTexture = 0x1000,
    kDdsCaps2CubeMap = 0x200, kDdsCaps2AllFaces = 0xFC00,
};

// +X -X +Y -Y +Z -Z as CubeFace.
static const int kDdsFaceOrder[6] = {Right, Left, Top, Bottom, Front, Back};

// Offsets count from the start of the file, magic included. Clearing first leaves every field not
// set below at 0, the reserved ones among them.
static void PutHeader(unsigned char* header, uint32_t faceSize)
{
    memset(header, 0, kDdsHeaderBytes);
    memcpy(header, "DDS ", 4);
    PutLittleEndian32(header + 4, 124);
    PutLittleEndian32(header + 8, kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPitch | kDdsdPixelFormat);
    PutLittleEndian32(header + 12, faceSize);
    PutLittleEndian32(header + 16, faceSize);
    // Bytes in one row, as kDdsdPitch announces: rows are packed with no padding, so a face 256
    // wide has 1024.
    PutLittleEndian32(header + 20, 4 * faceSize);
    PutLittleEndian32(header + 28, 1);
    PutLittleEndian32(header + 76, 32);
    PutLittleEndian32(header + 80, kDdpfRgb | kDdpfAlphaPixels);
    PutLittleEndian32(header + 88, 32);
    // The masks apply to a little-endian 32-bit pixel, so the lowest mask, blue, is the first byte
    // in the file. They must agree with the byte order WriteDdsCubeOutput stores.
    PutLittleEndian32(header + 92, 0x00FF0000u);
    PutLittleEndian32(header + 96, 0x0000FF00u);
    PutLittleEndian32(header + 100, 0x000000FFu);
    PutLittleEndian32(header + 104, 0xFF000000u);
    PutLittleEndian32(header + 108, kDdsCapsComplex | kDdsCapsTexture);
    PutLittleEndian32(header + 112, kDdsCaps2CubeMap | kDdsCaps2AllFaces);
}

// Builds the whole file in memory, header then six faces, and writes it in one call. One row
// buffer serves all the faces in turn.
int WriteDdsCubeOutput(const char* path, const OutputJob& job, int32_t faceSize, Failure* failure)
{
    uint32_t faceBytes = 0, total = 0;
    // The products run in order, since the second needs faceBytes. The total is the tighter limit:
    // at 16384 one face takes 2^30 bytes, and six of those no longer fit 32 bits.
    if (faceSize < 1 || faceSize > 16384 || !CheckedProduct32((uint64_t)faceSize, (uint64_t)faceSize, 4, &faceBytes) ||
        !CheckedProduct32(faceBytes, 6, &total) || total > UINT32_MAX - kDdsHeaderBytes)
        return FailWithSize(failure, FailureSizeOutOfRange, faceSize, faceSize);
    // Rendered rows are padded to a multiple of 4 bytes: a face 5 wide has 15 bytes of colour in a
    // row of 16.
    size_t rowSize = ((size_t)3 * (size_t)faceSize + 3) & ~(size_t)3;
    unsigned char* file = static_cast<unsigned char*>(malloc((size_t)kDdsHeaderBytes + total));
    unsigned char* rows = static_cast<unsigned char*>(malloc(rowSize * (size_t)faceSize));
    // Either allocation may have failed alone; free takes the null one without harm.
    if (!file || !rows) {
        free(file);
        free(rows);
        return FailWithSize(failure, FailureMapNoMemory, faceSize, faceSize);
    }
    PutHeader(file, (uint32_t)faceSize);
    for (int i = 0; i < 6; ++i) {
        const FacePicture picture = {kDdsFaceOrder[i], faceSize};
        const RemapJob remap = {job.environment, faceSize, faceSize, job.samples, job.threads, FacePictureDirection,
                                &picture};
        RenderRemapped(remap, rows, rowSize);
        // The rendered rows run from the bottom; a DDS face from the top.
        unsigned char* out = file + kDdsHeaderBytes + (size_t)i * faceBytes;
        for (int32_t y = 0; y < faceSize; ++y) {
            const unsigned char* in = rows + (size_t)(faceSize - 1 - y) * rowSize;
            // out runs on from row to row because the file's rows are packed, while in is set
            // afresh for each row and so skips the padding.
            for (int32_t x = 0; x < faceSize; ++x, out += 4, in += 3) {
                out[0] = in[0], out[1] = in[1], out[2] = in[2];
                // The header declares an alpha channel, so each pixel is stored opaque.
                out[3] = 255;
            }
        }
    }
    free(rows);
    MarkStage(StageRendering);
    const FilePart part = {file, (size_t)kDdsHeaderBytes + total};
    // The result is kept so that the file's memory is released whether or not the write succeeded.
    int written = WriteWholeFile(path, &part, 1, failure);
    free(file);
    MarkStage(StageWriting);
    return written;
}
