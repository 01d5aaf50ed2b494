#include "image/radiance_writer.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/atomic_file.h"

// Runs shorter than this cost more as runs than as literal bytes.
constexpr size_t kShortestRun = 4, kLongestRun = 127, kLongestDump = 128;

void FloatToRgbe(const float rgb[3], unsigned char rgbe[4])
{
    float clean[3];
    for (int c = 0; c < 3; ++c) clean[c] = rgb[c] > 0.0f ? rgb[c] : 0.0f;  // NaN fails the test too
    float brightest = clean[0] > clean[1] ? clean[0] : clean[1];
    if (clean[2] > brightest) brightest = clean[2];
    if (!(brightest >= 1e-32f)) {
        memset(rgbe, 0, 4);
        return;
    }
    int exponent = 0;
    float mantissa = frexpf(brightest, &exponent);  // brightest = mantissa 2^exponent, mantissa in [0.5, 1)
    if (exponent > 127 || isinf(brightest)) {
        // Beyond 2^127 the format has no exponent: the largest it holds.
        for (int c = 0; c < 3; ++c) rgbe[c] = clean[c] >= brightest ? 255 : (unsigned char)(clean[c] / brightest * 255.0f);
        rgbe[3] = 255;
        return;
    }
    float scale = mantissa * 256.0f / brightest;
    for (int c = 0; c < 3; ++c) {
        float v = clean[c] * scale;
        rgbe[c] = v >= 255.0f ? 255 : (unsigned char)v;
    }
    rgbe[3] = (unsigned char)(exponent + 128);
}

namespace {

// One channel of a scanline (width bytes, step 4 apart) run-length coded
// into out; the bytes written.
size_t CodeChannel(const unsigned char* bytes, size_t width, unsigned char* out)
{
    size_t n = 0, at = 0;
    while (at < width) {
        // The next run of kShortestRun or more equal bytes, from at.
        size_t runStart = at, runLength = 0;
        while (runStart < width) {
            runLength = 1;
            while (runStart + runLength < width && runLength < kLongestRun &&
                   bytes[4 * (runStart + runLength)] == bytes[4 * runStart])
                ++runLength;
            if (runLength >= kShortestRun) break;
            runStart += runLength;
            runLength = 0;
        }
        if (runStart > width) runStart = width;
        // The bytes before it as literal dumps.
        while (at < runStart) {
            size_t count = runStart - at < kLongestDump ? runStart - at : kLongestDump;
            out[n++] = (unsigned char)count;
            for (size_t i = 0; i < count; ++i) out[n++] = bytes[4 * (at + i)];
            at += count;
        }
        if (runLength >= kShortestRun) {
            out[n++] = (unsigned char)(128 + runLength);
            out[n++] = bytes[4 * runStart];
            at = runStart + runLength;
        }
    }
    return n;
}

}  // namespace

size_t RadianceHeader(int32_t width, int32_t height, char header[kRadianceHeaderBytes])
{
    int size = snprintf(header, kRadianceHeaderBytes, "#?RADIANCE\n# Lumivex\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n",
                        height, width);
    return size > 0 ? (size_t)size : 0;
}

// Scanlines can be coded only between these widths; others are flat RGBE.
static int CodedWidth(size_t width) { return width >= 8 && width <= 32767; }

size_t RadianceRowBound(int32_t width)
{
    size_t w = (size_t)width;
    // The worst a coded scanline can take: 4 bytes of start, then per
    // channel one count byte for every 128 literal bytes.
    return CodedWidth(w) ? 4 + 4 * (w + (w + kLongestDump - 1) / kLongestDump) : 4 * w;
}

size_t CodeRadianceRow(const float* row, int32_t width, unsigned char* rgbe, unsigned char* out)
{
    size_t w = (size_t)width, n = 0;
    for (size_t x = 0; x < w; ++x) FloatToRgbe(row + 3 * x, rgbe + 4 * x);
    if (!CodedWidth(w)) {
        memcpy(out, rgbe, 4 * w);
        return 4 * w;
    }
    out[n++] = 2, out[n++] = 2, out[n++] = (unsigned char)(w >> 8), out[n++] = (unsigned char)w;
    for (int channel = 0; channel < 4; ++channel) n += CodeChannel(rgbe + channel, w, out + n);
    return n;
}

int EncodeRadiance(const FloatImage& image, unsigned char** data, size_t* size, Failure* failure)
{
    *data = nullptr;
    *size = 0;
    if (!image.pixels || image.width < 1 || image.height < 1) return Fail(failure, FailureNoPixels);
    size_t width = (size_t)image.width, height = (size_t)image.height;
    char header[kRadianceHeaderBytes];
    size_t headerSize = RadianceHeader(image.width, image.height, header);
    size_t perRow = RadianceRowBound(image.width);
    if (height > (SIZE_MAX - headerSize) / perRow) return Fail(failure, FailureNoMemory);
    unsigned char* out = static_cast<unsigned char*>(malloc(headerSize + perRow * height));
    unsigned char* rgbe = static_cast<unsigned char*>(malloc(4 * width));
    if (!out || !rgbe) {
        free(out);
        free(rgbe);
        return Fail(failure, FailureNoMemory);
    }
    memcpy(out, header, headerSize);
    size_t n = headerSize;
    for (size_t y = 0; y < height; ++y) n += CodeRadianceRow(image.pixels + 3 * width * y, image.width, rgbe, out + n);
    free(rgbe);
    *data = out;
    *size = n;
    return 1;
}

int WriteRadianceFile(const char* path, const FloatImage& image, Failure* failure)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!EncodeRadiance(image, &data, &size, failure)) return 0;
    const FilePart part = {data, size};
    int written = WriteWholeFile(path, &part, 1, failure);
    free(data);
    return written;
}
