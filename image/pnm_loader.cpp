#include "image/pnm_loader.h"

#include <stdlib.h>
#include <string.h>

#include "image/checked_size.h"
#include "image/image_limits.h"

namespace {

const int kLineSize = 256;
// Beyond this a number is only "too large": dimensions fail long before.
const uint64_t kNumberCeiling = (uint64_t)1 << 40;

int IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

int IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Plain rasters split their lines into tokens on exactly these characters.
int IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Number {
    int negative;
    uint64_t magnitude;  // held at kNumberCeiling once it passes it
    unsigned char low8;  // the value's low 8 bits, two's complement
};

// Reads a decimal number the way "%d" scanning does: leading blanks
// skipped, an optional sign, at least one digit; stops at the first other
// character. Never overflows, however many digits there are.
int ParseNumber(const char** cursor, Number* number)
{
    const char* p = *cursor;
    while (IsBlank(*p)) ++p;
    int negative = 0;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    uint64_t magnitude = 0;
    unsigned low = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned digit = (unsigned)(*p - '0');
        magnitude = magnitude < kNumberCeiling ? magnitude * 10 + digit : kNumberCeiling;
        low = (low * 10 + digit) & 0xFF;
    }
    number->negative = negative;
    number->magnitude = magnitude;
    number->low8 = (unsigned char)(negative ? 256 - low : low);
    *cursor = p;
    return 1;
}

// A dimension must be a positive 32-bit value: a negative width times a
// negative height would otherwise pass for a positive count.
int AsDimension(const Number& number, int32_t* value)
{
    if (number.negative || number.magnitude < 1 || number.magnitude > INT32_MAX) return 0;
    *value = (int32_t)number.magnitude;
    return 1;
}

// Skips comment lines (a "#" in the very first place) and empty lines; a
// line that fails to arrive is left empty, which fails its number.
void ReadHeaderLine(PnmLoader* loader, char* line)
{
    while (loader->ReadLine(line) && (line[0] == '#' || line[0] == 0)) {
    }
}

}  // namespace

PnmLoader::PnmLoader() : kind(0), width(0), height(0), sampleCount(0), samples(nullptr), samplesInFile(0) {}

PnmLoader::~PnmLoader() { ReleaseSamples(); }

int PnmLoader::Load(const char* path, ImageRecord* image) { return LoadThroughBuffer(this, path, image); }

int PnmLoader::Decode(ImageRecord* image)
{
    if (!image || !data || size < 2) return 0;
    const unsigned char* magic = ReadBytes(2);
    if (!magic || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') return 0;
    kind = magic[1] - '0';
    int (PnmLoader::*decoders[6])() = {&PnmLoader::ReadPlainBitmap, &PnmLoader::ReadPlainGreymap,
                                       &PnmLoader::ReadPlainPixmap, &PnmLoader::ReadRawBitmap,
                                       &PnmLoader::ReadRawGreymap,  &PnmLoader::ReadRawPixmap};
    if (!(this->*decoders[kind - 1])()) {
        ReleaseSamples();
        return 0;
    }
    int result = ConvertToImage(image);
    ReleaseSamples();
    return result;
}

int PnmLoader::ReadLine(char* line)
{
    line[0] = 0;
    if (!data || position >= size) return 0;
    unsigned char first = data[position++];
    if (position >= size) return 1;  // a last byte alone is lost
    unsigned char second = data[position++];
    int length = 0;
    // A line end first is the tail of the previous line (the LF of a CR LF,
    // or an empty line's LF) and is dropped.
    if (!IsLineEnd(first)) line[length++] = (char)first;
    if (!IsLineEnd(second)) {
        line[length++] = (char)second;
        const unsigned char* start = data + position;
        const unsigned char* end = data + size;
        const unsigned char* stop = start;
        while (stop < end && !IsLineEnd(*stop)) ++stop;
        if (stop < end) ++stop;  // the line end is taken, and kept if it fits
        size_t taken = (size_t)(stop - start);
        size_t kept = taken < (size_t)(kLineSize - 1 - length) ? taken : (size_t)(kLineSize - 1 - length);
        memcpy(line + length, start, kept);
        length += (int)kept;
        position += (uint32_t)taken;
    }
    line[length] = 0;
    return 1;
}

int PnmLoader::ReadHeader(int hasMaxValue, int samplesPerPixel)
{
    char line[kLineSize];
    ReadHeaderLine(this, line);
    const char* cursor = line;
    Number columns, rows, maxValue;
    if (!ParseNumber(&cursor, &columns) || !ParseNumber(&cursor, &rows)) return 0;
    if (hasMaxValue) {
        // Read, so that it must be there, and then not used.
        ReadHeaderLine(this, line);
        cursor = line;
        if (!ParseNumber(&cursor, &maxValue)) return 0;
    }
    int32_t w = 0, h = 0;
    if (!AsDimension(columns, &w) || !AsDimension(rows, &h)) {
        // Magnitudes stop at the ceiling, so either product is a fair test.
        // Only the cause is wanted here: the numbers fail either way.
        if (!columns.negative && !rows.negative)
            (void)ImageSizeAllowed((int64_t)columns.magnitude, (int64_t)rows.magnitude, &failure);
        return 0;
    }
    if (!ImageSizeAllowed(w, h, &failure) || !CheckedProduct32(w, h, samplesPerPixel, &sampleCount)) return 0;
    width = w;
    height = h;
    return 1;
}

namespace {

int AllocateSamples(PnmLoader* loader)
{
    loader->ReleaseSamples();
    loader->samples = static_cast<unsigned char*>(calloc(loader->sampleCount, 1));
    if (!loader->samples) Fail(&loader->failure, FailureNoMemory);
    return loader->samples != nullptr;
}

// Every number standing as its own token counts, up to the sample count,
// as its low 8 bits; other tokens are skipped. There are no comments here.
int ReadPlainRaster(PnmLoader* loader)
{
    char line[kLineSize];
    uint32_t index = 0;
    while (loader->ReadLine(line)) {
        char* p = line;
        for (;;) {
            while (*p && IsSeparator(*p)) ++p;
            if (!*p) break;
            const char* token = p;
            while (*p && !IsSeparator(*p)) ++p;
            if (*p) *p++ = 0;
            Number number;
            if (!ParseNumber(&token, &number)) continue;
            if (index < loader->sampleCount) loader->samples[index] = number.low8;
            if (index < UINT32_MAX) ++index;
        }
    }
    return 1;
}

// The raster is every byte after the header. A complete one is used where
// it lies in the file bytes (they outlive the samples); a short one is
// copied into zeroed samples, so the missing ones are 0.
int ReadRawRaster(PnmLoader* loader)
{
    uint32_t left = loader->BytesLeft();
    if (left >= loader->sampleCount) {
        loader->ReleaseSamples();
        loader->samples = loader->data + loader->position;
        loader->samplesInFile = 1;
    } else {
        if (!AllocateSamples(loader)) return 0;
        memcpy(loader->samples, loader->data + loader->position, left);
    }
    loader->position = loader->size;
    return 1;
}

}  // namespace

int PnmLoader::ReadPlainBitmap() { return ReadHeader(0, 1) && AllocateSamples(this) && ReadPlainRaster(this); }

int PnmLoader::ReadPlainGreymap() { return ReadHeader(1, 1) && AllocateSamples(this) && ReadPlainRaster(this); }

int PnmLoader::ReadPlainPixmap() { return ReadHeader(1, 3) && AllocateSamples(this) && ReadPlainRaster(this); }

int PnmLoader::ReadRawBitmap() { return ReadHeader(0, 1) && ReadRawRaster(this); }

int PnmLoader::ReadRawGreymap() { return ReadHeader(1, 1) && ReadRawRaster(this); }

int PnmLoader::ReadRawPixmap() { return ReadHeader(1, 3) && ReadRawRaster(this); }

void PnmLoader::ReleaseSamples()
{
    if (!samplesInFile) free(samples);
    samples = nullptr;
    samplesInFile = 0;
}

namespace {

// Packed rows, 8 pixels a byte with the leftmost in bit 7; each row starts
// at a fresh byte. A set bit is black.
void FillFromBits(unsigned char* pixels, const unsigned char* bits, uint32_t width, uint32_t height)
{
    uint32_t rowBytes = (width + 7) / 8;
    for (uint32_t y = 0; y < height; ++y, bits += rowBytes)
        for (uint32_t x = 0; x < width; ++x, pixels += 4) {
            unsigned char v = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
            StoreOpaquePixel(pixels, v, v, v);
        }
}

void FillPixels(int kind, unsigned char* pixels, const unsigned char* samples, uint32_t width, uint32_t height)
{
    uint32_t count = width * height;
    if (kind == 4) {
        FillFromBits(pixels, samples, width, height);
    } else if (kind == 1) {
        for (uint32_t k = 0; k < count; ++k, pixels += 4) {
            unsigned char v = samples[k] == 0 ? 255 : 0;
            StoreOpaquePixel(pixels, v, v, v);
        }
    } else if (kind == 3 || kind == 6) {
        for (uint32_t k = 0; k < count; ++k, pixels += 4, samples += 3)
            StoreOpaquePixel(pixels, samples[0], samples[1], samples[2]);
    } else {
        for (uint32_t k = 0; k < count; ++k, pixels += 4) StoreOpaquePixel(pixels, samples[k], samples[k], samples[k]);
    }
}

}  // namespace

int PnmLoader::ConvertToImage(ImageRecord* image)
{
    if (!image || !samples || kind < 1 || kind > 6 || width < 1 || height < 1) return 0;
    uint64_t count = (uint64_t)width * (uint64_t)height;
    uint64_t needed = (kind == 3 || kind == 6) ? count * 3 : count;
    if (needed > sampleCount) return 0;
    unsigned char* pixels = AllocateRgba(width, height, 0, &failure);
    if (!pixels) return 0;
    FillPixels(kind, pixels, samples, (uint32_t)width, (uint32_t)height);
    AdoptPixels(image, pixels, width, height);
    return 1;
}
