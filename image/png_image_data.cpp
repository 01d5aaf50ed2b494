/*
 * Turns a PNG held in memory into its still filtered rows in two steps: the IDAT payloads are
 * packed together inside the file's own buffer, then inflated into memory the caller supplies. The
 * gathered stream points into that buffer, which must stay alive and unchanged until the inflate
 * returns.
 */
#include "image/png_image_data.h"

#include <libdeflate.h>
#include <string.h>

#include "platform/byte_order.h"

int GatherPngImageData(unsigned char* data, uint32_t size, unsigned char** stream, size_t* streamBytes,
                       Failure* failure)
{
    const uint32_t kSignature = 8, kFrame = 12;
    uint32_t at = kSignature;
    size_t gathered = 0;
    int inData = 0;
    unsigned char* start = nullptr;
    // A chunk structure that breaks off, or a length past the file, ends
    // the walk: the stream is what the whole chunks before it hold.
    while (size >= at && size - at >= kFrame) {
        uint32_t length = BigEndian32(data + at);
        // Compared by subtraction, which the loop condition keeps from wrapping, whereas at +
        // length could: with size 100 and at 33, a length above 55 ends the walk.
        if (length > size - at - kFrame) break;
        int idat = memcmp(data + at + 4, "IDAT", 4) == 0;
        if (inData && !idat) break;
        if (idat) {
            // Computed before the move below, which can overwrite the type and payload it covers.
            uint32_t crc = (uint32_t)libdeflate_crc32(0, data + at + 4, (size_t)length + 4);
            if (crc != BigEndian32(data + at + 8 + length)) return Fail(failure, FailureDamaged);
            if (!inData) start = data + at + 8;
            // Moving down never overtakes the bytes still to be read.
            memmove(start + gathered, data + at + 8, length);
            gathered += length;
            inData = 1;
        }
        at += kFrame + length;
    }
    if (!inData) return Fail(failure, FailureDamaged);
    *stream = start;
    *streamBytes = gathered;
    return 1;
}

int InflatePngImageData(const unsigned char* stream, size_t streamBytes, unsigned char* out, size_t declaredBytes,
                        Failure* failure)
{
    struct libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return Fail(failure, FailureNoMemory);
    size_t written = 0;
    // Passing written lets libdeflate report success on short output, hence the separate length
    // check.
    enum libdeflate_result result =
        libdeflate_zlib_decompress(inflater, stream, streamBytes, out, declaredBytes + kPngStreamRoom, &written);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS || written < declaredBytes) return Fail(failure, FailureDamaged);
    return 1;
}
