#include "image/png_writer.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "platform/byte_order.h"

// zlib's run-length strategy on Up-filtered rows, measured on 4096 x 4096
// sphere maps coded on one thread: from posterized faces 11.5 MB in 0.35 s
// where level 2's default matching took 0.53 s for 13.5 MB; from the smooth
// sample sky 6.2 MB against level 2's 4.6 MB, at about the same speed. A
// run-length coder looks one pixel back at most, so strips coded apart
// lose nothing but a few bytes where they meet.
static const int kLevel = 1, kStrategy = Z_RLE;
enum { kFilterNone = 0, kFilterSub = 1, kFilterUp = 2 };

struct PngStrip {
    z_stream zlib;
    int zlibReady;
    int32_t width;
    unsigned char* filtered;  // one row: the filter byte, then R, G, B
    unsigned char* bytes;     // the strip's IDAT chunk: length, type, data, CRC
    size_t capacity, size;
    uint32_t adler;      // of the strip's filtered bytes
    uint64_t dataBytes;  // how many they were
};

static const size_t kChunkHead = 8, kChunkTail = 4;

int PngStripsSupported(void) { return 1; }

int NewPngStrip(int32_t width, int32_t maxRows, PngStrip** made)
{
    *made = nullptr;
    if (width < 1 || maxRows < 1) return 0;
    PngStrip* strip = static_cast<PngStrip*>(calloc(1, sizeof(PngStrip)));
    if (!strip) return 0;
    strip->width = width;
    size_t rowBytes = 1 + 3 * (size_t)width;
    strip->filtered = static_cast<unsigned char*>(malloc(rowBytes));
    if (strip->filtered &&
        deflateInit2(&strip->zlib, kLevel, Z_DEFLATED, -15, 8, kStrategy) == Z_OK) {
        strip->zlibReady = 1;
        // Room for the usual case; a strip that codes larger grows it.
        strip->capacity = kChunkHead + 2 + deflateBound(&strip->zlib, (uLong)(rowBytes * (size_t)maxRows)) + 64 +
                          kChunkTail;
        strip->bytes = static_cast<unsigned char*>(malloc(strip->capacity));
    }
    if (!strip->bytes) {
        FreePngStrip(strip);
        return 0;
    }
    *made = strip;
    return 1;
}

void FreePngStrip(PngStrip* strip)
{
    if (!strip) return;
    if (strip->zlibReady) deflateEnd(&strip->zlib);
    free(strip->filtered);
    free(strip->bytes);
    free(strip);
}

// Runs the deflater with flush until it has taken all its input (and, for
// a flush, put out everything), growing the output as it needs; 0 when no
// memory was left.
static int Deflate(PngStrip* strip, int flush)
{
    z_stream& z = strip->zlib;
    for (;;) {
        size_t room = strip->capacity - kChunkTail - strip->size;
        if (room < 64) {
            size_t grown = strip->capacity + strip->capacity / 2;
            unsigned char* bytes = static_cast<unsigned char*>(realloc(strip->bytes, grown));
            if (!bytes) return 0;
            strip->bytes = bytes;
            strip->capacity = grown;
            room = strip->capacity - kChunkTail - strip->size;
        }
        z.next_out = strip->bytes + strip->size;
        z.avail_out = (uInt)(room > 0x40000000u ? 0x40000000u : room);
        uInt before = z.avail_out;
        int result = deflate(&z, flush);
        strip->size += before - z.avail_out;
        if (result == Z_STREAM_END) return 1;
        if (result != Z_OK && result != Z_BUF_ERROR) return 0;
        // Done when the input is taken and the output did not fill up.
        if (z.avail_in == 0 && z.avail_out != 0) return 1;
    }
}

int CodePngStrip(PngStrip* strip, const unsigned char* bgrRows, ptrdiff_t rowStep, int32_t rows, int first,
                 int last)
{
    if (deflateReset(&strip->zlib) != Z_OK) return 0;
    strip->size = kChunkHead;
    if (first) {
        // The zlib header: deflate, a 32 KiB window, the fastest level, no dictionary.
        strip->bytes[strip->size++] = 0x78;
        strip->bytes[strip->size++] = 0x01;
    }
    strip->adler = (uint32_t)adler32(0L, Z_NULL, 0);
    strip->dataBytes = 0;
    size_t rgbBytes = 3 * (size_t)strip->width;
    unsigned char* out = strip->filtered;
    for (int32_t y = 0; y < rows; ++y) {
        const unsigned char* row = bgrRows + (ptrdiff_t)y * rowStep;
        // The strip's first row cannot see the row above it, which another
        // strip holds: it is coded against its left neighbour instead.
        if (y == 0) {
            out[0] = kFilterSub;
            out[1] = row[2], out[2] = row[1], out[3] = row[0];
            for (size_t x = 3; x < rgbBytes; x += 3) {
                out[1 + x] = (unsigned char)(row[x + 2] - row[x - 1]);
                out[2 + x] = (unsigned char)(row[x + 1] - row[x - 2]);
                out[3 + x] = (unsigned char)(row[x] - row[x - 3]);
            }
        } else {
            const unsigned char* above = row - rowStep;
            out[0] = kFilterUp;
            for (size_t x = 0; x < rgbBytes; x += 3) {
                out[1 + x] = (unsigned char)(row[x + 2] - above[x + 2]);
                out[2 + x] = (unsigned char)(row[x + 1] - above[x + 1]);
                out[3 + x] = (unsigned char)(row[x] - above[x]);
            }
        }
        strip->adler = (uint32_t)adler32(strip->adler, out, (uInt)(1 + rgbBytes));
        strip->dataBytes += 1 + rgbBytes;
        strip->zlib.next_in = out;
        strip->zlib.avail_in = (uInt)(1 + rgbBytes);
        if (!Deflate(strip, Z_NO_FLUSH)) return 0;
    }
    // A sync flush ends the strip on a byte, in a block that is not the
    // last, so the next strip's blocks follow straight on.
    strip->zlib.next_in = nullptr;
    strip->zlib.avail_in = 0;
    if (!Deflate(strip, last ? Z_FINISH : Z_SYNC_FLUSH)) return 0;
    size_t data = strip->size - kChunkHead;
    PutBigEndian32(strip->bytes, (uint32_t)data);
    memcpy(strip->bytes + 4, "IDAT", 4);
    PutBigEndian32(strip->bytes + strip->size, (uint32_t)crc32(0L, strip->bytes + 4, (uInt)(4 + data)));
    strip->size += kChunkTail;
    return 1;
}

// One chunk of type and data as its own bytes, length and CRC around them.
static int AppendChunk(AtomicFile* file, const char* type, const unsigned char* data, uint32_t size,
                       Failure* failure)
{
    unsigned char chunk[8 + 13 + 4];  // the largest chunk written this way: IHDR
    PutBigEndian32(chunk, size);
    memcpy(chunk + 4, type, 4);
    if (size) memcpy(chunk + 8, data, size);
    PutBigEndian32(chunk + 8 + size, (uint32_t)crc32(0L, chunk + 4, 4 + size));
    return AppendAtomicFile(file, chunk, 12 + size, failure);
}

int BeginPngStream(AtomicFile* file, int32_t width, int32_t height, PngStream* stream, Failure* failure)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[13];
    PutBigEndian32(header, (uint32_t)width);
    PutBigEndian32(header + 4, (uint32_t)height);
    header[8] = 8;   // bits a channel
    header[9] = 2;   // truecolour
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering
    header[12] = 0;  // not interlaced
    stream->adler = (uint32_t)adler32(0L, Z_NULL, 0);
    return AppendAtomicFile(file, signature, sizeof signature, failure) &&
           AppendChunk(file, "IHDR", header, sizeof header, failure);
}

int AppendPngStrip(AtomicFile* file, PngStream* stream, const PngStrip* strip, Failure* failure)
{
    stream->adler = (uint32_t)adler32_combine(stream->adler, strip->adler, (z_off_t)strip->dataBytes);
    return AppendAtomicFile(file, strip->bytes, strip->size, failure);
}

int EndPngStream(AtomicFile* file, const PngStream* stream, Failure* failure)
{
    // The zlib stream's checksum closes it, in a chunk of its own: only the
    // last strip's place in the file knows it.
    unsigned char adler[4];
    PutBigEndian32(adler, stream->adler);
    return AppendChunk(file, "IDAT", adler, 4, failure) && AppendChunk(file, "IEND", nullptr, 0, failure);
}

// Strips of this many rows at most: a quarter of a MiB or so of rows, as the
// streamed outputs take them.
static int32_t StripRowsOf(int32_t width)
{
    size_t rows = ((size_t)256 * 1024) / (3 * (size_t)width);
    return rows < 4 ? 4 : (rows > 64 ? 64 : (int32_t)rows);
}

int WritePngFile(const char* path, const unsigned char* bottomUpBgr, int32_t width, int32_t height,
                 uint32_t rowBytes, Failure* failure)
{
    if (!path || !*path || !bottomUpBgr || width <= 0 || height <= 0 || (uint64_t)rowBytes < (uint64_t)width * 3) {
        errno = EINVAL;
        return FailWithSystemError(failure, FailureWrite, EINVAL);
    }
    int32_t stripRows = StripRowsOf(width);
    PngStrip* strip = nullptr;
    if (!NewPngStrip(width, stripRows, &strip)) {
        errno = ENOMEM;
        return FailWithSystemError(failure, FailureWrite, ENOMEM);
    }
    AtomicFile* file = nullptr;
    PngStream stream = {};
    int written = BeginAtomicFile(path, &file, failure) && BeginPngStream(file, width, height, &stream, failure);
    const unsigned char* top = bottomUpBgr + (size_t)(height - 1) * rowBytes;
    for (int32_t y = 0; written && y < height; y += stripRows) {
        int32_t rows = height - y < stripRows ? height - y : stripRows;
        if (!CodePngStrip(strip, top - (ptrdiff_t)y * rowBytes, -(ptrdiff_t)rowBytes, rows, y == 0,
                          y + rows == height)) {
            errno = ENOMEM;
            written = FailWithSystemError(failure, FailureWrite, ENOMEM);
        } else {
            written = AppendPngStrip(file, &stream, strip, failure);
        }
    }
    written = written && EndPngStream(file, &stream, failure);
    FreePngStrip(strip);
    if (!file) return 0;
    if (!written) {
        int cause = errno;
        AbandonAtomicFile(file);
        errno = cause;
        return 0;
    }
    return CommitAtomicFile(file, failure);
}

int WritePngBitmap(const char* path, HBITMAP bitmap, Failure* failure)
{
    BITMAP description = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof description, &description) || !description.bmBits ||
        description.bmBitsPixel != 24 || description.bmWidth <= 0 || description.bmHeight <= 0 ||
        (uint64_t)description.bmWidthBytes < (uint64_t)description.bmWidth * 3)
        return FailWithSystemError(failure, FailureWrite, EINVAL);
    return WritePngFile(path, static_cast<const unsigned char*>(description.bmBits), description.bmWidth,
                        description.bmHeight, (uint32_t)description.bmWidthBytes, failure);
}
