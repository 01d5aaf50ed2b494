#include "image/png_writer.h"

#include <errno.h>
#include <spng.h>
#include <stdlib.h>
#include <string.h>

#include "platform/atomic_file.h"

// Rows go to the encoder one at a time, turned to top-first RGB in one row
// buffer, so no second image-sized copy is made.
static int EncodeRows(spng_ctx* ctx, const unsigned char* bottomUpBgr, int32_t width, int32_t height,
                      uint32_t rowBytes, unsigned char* row)
{
    struct spng_ihdr ihdr = {};
    ihdr.width = (uint32_t)width;
    ihdr.height = (uint32_t)height;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    if (spng_set_ihdr(ctx, &ihdr)) return 0;
    if (spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1)) return 0;
    // Measured on a 2048 x 2048 sphere map: zlib level 2 with the Up filter
    // takes a quarter of the time of the defaults (level 6, every filter
    // tried on every row) for a file 12% larger.
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 2);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    if (spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE)) return 0;
    size_t rgbBytes = (size_t)width * 3;
    for (int32_t y = height - 1; y >= 0; --y) {
        const unsigned char* source = bottomUpBgr + (size_t)y * rowBytes;
        for (size_t x = 0; x < rgbBytes; x += 3) {
            row[x] = source[x + 2];
            row[x + 1] = source[x + 1];
            row[x + 2] = source[x];
        }
        int error = spng_encode_scanline(ctx, row, rgbBytes);
        // The last row ends the image: the library reports that as SPNG_EOI.
        if (error && !(error == SPNG_EOI && y == 0)) return 0;
    }
    return 1;
}

int WritePngFile(const char* path, const unsigned char* bottomUpBgr, int32_t width, int32_t height,
                 uint32_t rowBytes, Failure* failure)
{
    if (!path || !*path || !bottomUpBgr || width <= 0 || height <= 0 || (uint64_t)rowBytes < (uint64_t)width * 3)
        return FailWithSystemError(failure, FailureWrite, EINVAL);
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    unsigned char* row = static_cast<unsigned char*>(malloc((size_t)width * 3));
    int written = 0, encoded = 0;
    // The arguments were checked above, so an encoding that fails found no memory.
    if (ctx && row && EncodeRows(ctx, bottomUpBgr, width, height, rowBytes, row)) {
        size_t size = 0;
        int error = 0;
        void* file = spng_get_png_buffer(ctx, &size, &error);
        if (file && !error) {
            const FilePart part = {file, size};
            encoded = 1;
            written = WriteWholeFile(path, &part, 1, failure);
        }
        free(file);
    }
    free(row);
    if (ctx) spng_ctx_free(ctx);
    if (!encoded) {
        errno = ENOMEM;
        return FailWithSystemError(failure, FailureWrite, ENOMEM);
    }
    return written;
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
