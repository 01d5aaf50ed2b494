#include "image/radiance_reader.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "image/float_budget.h"
#include "image/image_limits.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_HDR
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {

// How the file's scanlines lie in the picture: the first axis of the
// resolution line is the one the scanlines step along, the second the one a
// scanline runs along; -Y runs down the picture, +X to the right.
struct Layout {
    int transposed;    // scanlines are columns (X first)
    int majorReverse;  // scanlines from the bottom (+Y) or from the right (-X)
    int minorReverse;  // pixels from the right (-X) or from the bottom (+Y)
    int64_t scanlines, length;
};

// Where the pixels start: after the header, the blank line that ends it
// and the resolution line.
struct Header {
    Layout layout;
    size_t dataStart;
};

int ReadLine(const unsigned char* data, size_t size, size_t* at, const unsigned char** line, size_t* length)
{
    if (*at >= size) return 0;
    const void* end = memchr(data + *at, '\n', size - *at);
    if (!end) return 0;
    *line = data + *at;
    *length = (size_t)(static_cast<const unsigned char*>(end) - *line);
    *at += *length + 1;
    return 1;
}

// "sign axis number" with the number's value; at most 9 digits.
int ReadAxis(const char** text, char* sign, char* axis, int64_t* number)
{
    const char* p = *text;
    while (*p == ' ') ++p;
    if ((*p != '-' && *p != '+') || (p[1] != 'X' && p[1] != 'Y') || p[2] != ' ') return 0;
    *sign = p[0], *axis = p[1];
    p += 2;
    while (*p == ' ') ++p;
    int digits = 0;
    *number = 0;
    while (*p >= '0' && *p <= '9' && digits < 10) *number = *number * 10 + (*p++ - '0'), ++digits;
    if (digits == 0 || digits > 9) return 0;
    *text = p;
    return 1;
}

int ReadHeader(const unsigned char* data, size_t size, Header* header, Failure* failure)
{
    size_t at = 0, length = 0;
    const unsigned char* line = nullptr;
    if (!ReadLine(data, size, &at, &line, &length) || length < 2 || line[0] != '#' || line[1] != '?')
        return Fail(failure, FailureDamaged);
    for (;;) {
        if (!ReadLine(data, size, &at, &line, &length)) return Fail(failure, FailureDamaged);
        if (length == 0) break;
        static const char format[] = "FORMAT=";
        if (length >= sizeof format - 1 && memcmp(line, format, sizeof format - 1) == 0) {
            static const char rgbe[] = "FORMAT=32-bit_rle_rgbe";
            if (length != sizeof rgbe - 1 || memcmp(line, rgbe, length) != 0) return Fail(failure, FailureUnsupported);
        }
    }
    if (!ReadLine(data, size, &at, &line, &length) || length > 64) return Fail(failure, FailureDamaged);
    char text[65];
    memcpy(text, line, length);
    text[length] = 0;
    const char* p = text;
    char signs[2], axes[2];
    int64_t numbers[2];
    if (!ReadAxis(&p, &signs[0], &axes[0], &numbers[0]) || !ReadAxis(&p, &signs[1], &axes[1], &numbers[1]))
        return Fail(failure, FailureDamaged);
    while (*p == ' ' || *p == '\r') ++p;
    if (*p || axes[0] == axes[1]) return Fail(failure, FailureDamaged);
    Layout& layout = header->layout;
    layout.transposed = axes[0] == 'X';
    layout.majorReverse = layout.transposed ? signs[0] == '-' : signs[0] == '+';
    layout.minorReverse = layout.transposed ? signs[1] == '+' : signs[1] == '-';
    layout.scanlines = numbers[0];
    layout.length = numbers[1];
    header->dataStart = at;
    return 1;
}

// stb_image's reader (2.27) is kept from three faults of its own by this
// walk over the scanlines before it sees them: a run-length scanline cut
// short makes it loop for ever on zero-length runs; a file cut short
// decodes as black instead of failing; a flat scanline after a run-length
// one is read as if the picture restarted. The walk steps over every
// scanline exactly as the decoder will, and finds the file whole or not.
int ScanlinesWhole(const unsigned char* data, size_t size, const Layout& layout, Failure* failure)
{
    uint64_t width = (uint64_t)layout.length, rows = (uint64_t)layout.scanlines;
    size_t at = 0;
    // The decoder reads flat pixels when the scanline length cannot be run-length
    // coded, or when the first scanline does not start as a coded one.
    int coded = width >= 8 && width < 32768 && size >= 4 && data[0] == 2 && data[1] == 2 && !(data[2] & 0x80);
    if (!coded) return (uint64_t)size / 4 / width >= rows ? 1 : Fail(failure, FailureDamaged);
    for (uint64_t row = 0; row < rows; ++row) {
        if (size - at < 4) return Fail(failure, FailureDamaged);
        const unsigned char* start = data + at;
        if (start[0] != 2 || start[1] != 2 || (start[2] & 0x80)) return Fail(failure, FailureUnsupported);
        if ((uint64_t)(start[2] << 8 | start[3]) != width) return Fail(failure, FailureDamaged);
        at += 4;
        for (int channel = 0; channel < 4; ++channel)
            for (uint64_t filled = 0; filled < width;) {
                if (at >= size) return Fail(failure, FailureDamaged);
                unsigned count = data[at++];
                int run = count > 128;
                if (run) count -= 128;
                if (count == 0 || count > width - filled) return Fail(failure, FailureDamaged);
                size_t bytes = run ? 1 : count;
                if (size - at < bytes) return Fail(failure, FailureDamaged);
                at += bytes;
                filled += count;
            }
    }
    return 1;
}

// The scanlines with a resolution line of the usual order in front of them,
// as stb_image reads them through its callbacks: the file's own header is
// not handed over, so the reader sees only what was checked.
struct Feed {
    char header[96];
    size_t headerSize;
    const unsigned char* data;
    size_t size, at;  // at counts the header's bytes first
};

int FeedRead(void* user, char* out, int wanted)
{
    Feed& feed = *static_cast<Feed*>(user);
    size_t total = feed.headerSize + feed.size, n = 0;
    while (n < (size_t)wanted && feed.at < total) {
        size_t take;
        if (feed.at < feed.headerSize) {
            take = feed.headerSize - feed.at;
            if (take > (size_t)wanted - n) take = (size_t)wanted - n;
            memcpy(out + n, feed.header + feed.at, take);
        } else {
            take = total - feed.at;
            if (take > (size_t)wanted - n) take = (size_t)wanted - n;
            memcpy(out + n, feed.data + (feed.at - feed.headerSize), take);
        }
        n += take;
        feed.at += take;
    }
    return (int)n;
}

void FeedSkip(void* user, int n)
{
    Feed& feed = *static_cast<Feed*>(user);
    size_t total = feed.headerSize + feed.size;
    if (n < 0) feed.at = (size_t)-n > feed.at ? 0 : feed.at - (size_t)-n;
    else feed.at = (size_t)n > total - feed.at ? total : feed.at + (size_t)n;
}

int FeedEnd(void* user)
{
    Feed& feed = *static_cast<Feed*>(user);
    return feed.at >= feed.headerSize + feed.size;
}

// The decoded scanlines (scanlines x length pixels) laid into the picture.
int Orient(float* stored, const Layout& layout, FloatImage* image, Failure* failure)
{
    int32_t scanlines = (int32_t)layout.scanlines, length = (int32_t)layout.length;
    if (!layout.transposed) {
        AdoptFloatPixels(image, stored, length, scanlines);
        if (layout.majorReverse) FlipFloatRows(image);
        if (layout.minorReverse) MirrorFloatRows(image);
        return 1;
    }
    // Scanlines are columns: a second picture, counted as the first was.
    if (!AllocateFloatImage(image, scanlines, length, failure)) {
        free(stored);
        ReturnFloatBytes(FloatImageBytes(scanlines, length));
        return 0;
    }
    for (int32_t s = 0; s < scanlines; ++s) {
        int32_t x = layout.majorReverse ? scanlines - 1 - s : s;
        for (int32_t p = 0; p < length; ++p) {
            int32_t y = layout.minorReverse ? length - 1 - p : p;
            memcpy(image->pixels + 3 * ((size_t)y * (size_t)scanlines + (size_t)x),
                   stored + 3 * ((size_t)s * (size_t)length + (size_t)p), 3 * sizeof(float));
        }
    }
    free(stored);
    ReturnFloatBytes(FloatImageBytes(scanlines, length));
    return 1;
}

}  // namespace

int DecodeRadiance(const unsigned char* data, size_t size, FloatImage* image, Failure* failure)
{
    ReleaseFloatImage(image);
    Header header = {};
    if (!data || !ReadHeader(data, size, &header, failure)) return 0;
    const Layout& layout = header.layout;
    // The library's copy, held until it is turned into the picture.
    CountDecodeBytes(FloatImageBytes(layout.length, layout.scanlines));
    // The picture's own size, for the cause of a refusal; the bytes are the same.
    if (!ReserveFloatImage(layout.transposed ? layout.scanlines : layout.length,
                           layout.transposed ? layout.length : layout.scanlines, failure))
        return 0;
    if (!ScanlinesWhole(data + header.dataStart, size - header.dataStart, layout, failure)) {
        ReturnFloatBytes(FloatImageBytes(layout.length, layout.scanlines));
        return 0;
    }
    Feed feed = {};
    feed.headerSize = (size_t)snprintf(feed.header, sizeof feed.header,
                                       "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n",
                                       (int)layout.scanlines, (int)layout.length);
    feed.data = data + header.dataStart;
    feed.size = size - header.dataStart;
    const stbi_io_callbacks callbacks = {FeedRead, FeedSkip, FeedEnd};
    int width = 0, height = 0, channels = 0;
    float* stored = stbi_loadf_from_callbacks(&callbacks, &feed, &width, &height, &channels, 3);
    if (!stored || width != layout.length || height != layout.scanlines) {
        free(stored);
        ReturnFloatBytes(FloatImageBytes(layout.length, layout.scanlines));
        // The bytes were checked whole, so the library could only have
        // failed for memory.
        return Fail(failure, stored ? FailureDamaged : FailureNoMemory);
    }
    return Orient(stored, layout, image, failure);
}
