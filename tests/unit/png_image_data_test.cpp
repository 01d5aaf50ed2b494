#include <gtest/gtest.h>

#include <spng.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "image/image_probe.h"
#include "image/load_image_file.h"
#include "image/png_image_data.h"
#include "tests/unit/loader_test_support.h"
#include "tests/unit/png_test_bytes.h"

namespace {

using loader_test::Bytes;
using loader_test::TempFile;
using png_test::PngBytes;

struct Picture {
    uint32_t width, height;
    unsigned char depth, colour, interlaced;
};

unsigned Channels(unsigned char colour) { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }

// The bytes of every row of the picture's passes, each after a filter byte
// of its own: random bytes are a valid filtered row under every filter.
Bytes RandomRows(const Picture& p, std::mt19937* random)
{
    Bytes raw;
    png_test::EachPassRow(p.width, p.height, p.interlaced, [&](uint32_t, uint32_t x0, uint32_t dx) {
        size_t rowBytes = ((size_t)((p.width - x0 + dx - 1) / dx) * Channels(p.colour) * p.depth + 7) / 8;
        raw.push_back((unsigned char)((*random)() % 5));
        for (size_t i = 0; i < rowBytes; ++i) raw.push_back((unsigned char)(*random)());
    });
    return raw;
}

// A file of the picture's header, a full palette when it has one, and the
// stream cut into IDAT chunks of the given lengths (the rest in the last).
Bytes PngFile(const Picture& p, const Bytes& stream, const std::vector<size_t>& cuts)
{
    PngBytes png;
    png.Chunk("IHDR", PngBytes::Ihdr(p.width, p.height, p.depth, p.colour, p.interlaced));
    if (p.colour == 3) {
        Bytes palette;
        for (unsigned i = 0; i < (1u << p.depth); ++i)
            palette.insert(palette.end(), {(unsigned char)(i * 7 + 1), (unsigned char)(255 - i), (unsigned char)(i * 45)});
        png.Chunk("PLTE", palette);
    }
    size_t at = 0;
    for (size_t cut : cuts) {
        size_t n = cut < stream.size() - at ? cut : stream.size() - at;
        png.Chunk("IDAT", Bytes(stream.begin() + (long)at, stream.begin() + (long)(at + n)));
        at += n;
    }
    png.Chunk("IDAT", Bytes(stream.begin() + (long)at, stream.end()));
    png.Chunk("IEND", {});
    return png.bytes;
}

// libspng's own RGBA, the pixels our loader must give (alpha aside: every
// pixel is opaque).
int LibspngRgba(const Bytes& png, uint32_t* width, Bytes* rgba)
{
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.data(), png.size());
    struct spng_ihdr ihdr;
    size_t size = 0;
    int error = spng_get_ihdr(ctx, &ihdr);
    if (!error) error = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    rgba->assign(size, 0);
    if (!error) error = spng_decode_image(ctx, rgba->data(), size, SPNG_FMT_RGBA8, 0);
    spng_ctx_free(ctx);
    *width = ihdr.width;
    for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
    return error == 0;
}

// Every colour type and depth, plain and interlaced, of widths that end
// inside a byte or a pass, with rows under all five filters at random,
// zlib's levels from stored to best and the stream cut into chunks down to
// none and one byte: our unfiltering and widening give libspng's pixels.
TEST(PngImageData, RowsUnderEveryFilterGiveLibspngsPixels)
{
    const struct {
        unsigned char colour, depth;
    } kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                 {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    std::mt19937 random(7);
    for (const auto& kind : kinds)
        for (unsigned char interlaced : {0, 1})
            for (uint32_t width : {1u, 3u, 5u, 13u, 33u})
                for (uint32_t height : {1u, 10u}) {
                    Picture p = {width, height, kind.depth, kind.colour, interlaced};
                    SCOPED_TRACE(testing::Message() << "colour " << (int)p.colour << ", " << (int)p.depth
                                                    << " bits, " << width << " x " << height
                                                    << (interlaced ? ", interlaced" : ""));
                    Bytes stream = PngBytes::Idat(RandomRows(p, &random), (int)(random() % 10));
                    std::vector<size_t> cuts = {random() % 4, 0, 1, random() % 40};
                    Bytes png = PngFile(p, stream, cuts);
                    uint32_t w = 0;
                    Bytes expected;
                    ASSERT_TRUE(LibspngRgba(png, &w, &expected));
                    TempFile file("filters.png");
                    ImageRecord record = {};
                    Failure failure = {};
                    ASSERT_EQ(LoadImageFile(file.Write(png), &record, &failure), 1) << FailureText(failure).text;
                    loader_test::ExpectLoadedRecord(record, (int)width, (int)height);
                    ASSERT_EQ(loader_test::PixelBytes(record), expected);
                    ReleaseImage(&record);
                }
    // Large enough that an interlaced file's last pass is placed by a
    // thread of its own beside the others.
    for (const Picture& p : {Picture{701, 499, 8, 6, 1}, Picture{640, 480, 8, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << p.width << " x " << p.height << (p.interlaced ? ", interlaced" : ""));
        Bytes png = PngFile(p, PngBytes::Idat(RandomRows(p, &random), 1), {});
        uint32_t w = 0;
        Bytes expected;
        ASSERT_TRUE(LibspngRgba(png, &w, &expected));
        TempFile file("large.png");
        ImageRecord record = {};
        ASSERT_EQ(LoadImageFile(file.Write(png), &record, nullptr), 1);
        EXPECT_EQ(loader_test::PixelBytes(record), expected);
        ReleaseImage(&record);
    }
}

// The image data must be whole and intact; a few stray bytes past the rows
// pass, as other readers pass them, but a stream that runs on is refused
// before it costs an inflate without end.
TEST(PngImageData, TheStreamMustHoldTheRowsIntactAndLittleMore)
{
    const Picture p = {37, 23, 8, 2, 0};
    std::mt19937 random(11);
    const Bytes raw = RandomRows(p, &random);
    const Bytes stream = PngBytes::Idat(raw, 6);
    auto withRaw = [&](Bytes more) {
        more.insert(more.begin(), raw.begin(), raw.end());
        return PngFile(p, PngBytes::Idat(more, 6), {});
    };
    Bytes badChecksum = stream;
    badChecksum.back() ^= 1;
    Bytes badIdatCrc = PngFile(p, stream, {100});
    badIdatCrc[8 + 25 + 12 + 100 - 1] ^= 1;  // the first IDAT's CRC
    Bytes badFilter = raw;
    badFilter[(raw.size() / p.height) * 5] = 5;  // row 5's filter byte
    Bytes cutFile = PngFile(p, stream, {});
    cutFile.resize(cutFile.size() - 12 - 30);  // the file ends inside its image data
    PngBytes ihdrOnly;
    ihdrOnly.Chunk("IHDR", PngBytes::Ihdr(p.width, p.height, p.depth, p.colour)).Chunk("IEND", {});
    PngBytes endBeforeData;
    endBeforeData.bytes = PngFile(p, Bytes(stream.begin(), stream.begin() + 60), {});
    endBeforeData.Chunk("IDAT", Bytes(stream.begin() + 60, stream.end()));
    struct Case {
        const char* why;
        Bytes file;
        int loads;
    } cases[] = {
        {"the stream in one chunk", PngFile(p, stream, {}), 1},
        {"the stream in chunks of one byte and none",
         PngFile(p, stream, std::vector<size_t>{1, 0, 1, 1, 0, 0, 2, 1, 5}), 1},
        {"1000 bytes more than the rows", withRaw(Bytes(1000, 7)), 1},
        {"more than the room past the rows", withRaw(Bytes(kPngStreamRoom + 1, 0)), 0},
        {"a stream that ends before the rows do", PngFile(p, PngBytes::Idat(Bytes(raw.begin(), raw.end() - 1), 6), {}), 0},
        {"a wrong zlib checksum", PngFile(p, badChecksum, {}), 0},
        {"a wrong IDAT CRC", badIdatCrc, 0},
        {"a filter type past Paeth", PngFile(p, PngBytes::Idat(badFilter, 6), {}), 0},
        {"a file cut inside its image data", cutFile, 0},
        {"no image data", ihdrOnly.bytes, 0},
        {"an end chunk between two parts of the stream", endBeforeData.bytes, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFile file("stream.png");
        ImageRecord record = {};
        Failure failure = {};
        ASSERT_EQ(LoadImageFile(file.Write(c.file), &record, &failure), c.loads) << FailureText(failure).text;
        if (c.loads) {
            uint32_t w = 0;
            Bytes expected;
            ASSERT_TRUE(LibspngRgba(PngFile(p, stream, {}), &w, &expected));
            EXPECT_EQ(loader_test::PixelBytes(record), expected);
        } else {
            EXPECT_EQ(failure.code, FailureDamaged);
            EXPECT_EQ(record.pixels, nullptr);
        }
        ReleaseImage(&record);
    }
}

// A size probe counts, beside the file, what the decode will hold beside
// the picture: the room past the stream always; the stream itself where it
// is inflated outside the picture (interlaced, or small enough to go past
// its end); and where it is larger than the picture, what it takes past it.
TEST(PngImageData, WhatADecodeHoldsBesideItsPictureIsCountedBeforeItLoads)
{
    std::mt19937 random(3);
    const uint64_t picture = 300 * 200 * 4;
    const struct {
        const char* why;
        Picture p;
        int streamBeside;  // 1: all of it, 0: none, -1: what passes the picture
    } cases[] = {
        {"8-bit RGB, inside the picture", {300, 200, 8, 2, 0}, 0},
        {"16-bit RGBA, larger than the picture", {300, 200, 16, 6, 0}, -1},
        {"1-bit grey, past the picture", {300, 200, 1, 0, 0}, 1},
        {"8-bit RGB, interlaced", {300, 200, 8, 2, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes raw = RandomRows(c.p, &random);
        const Bytes png = PngFile(c.p, PngBytes::Idat(raw, 6), {});
        TempFile file("probe.png");
        ImageProbe probe;
        Failure failure = {};
        ASSERT_EQ(ProbeImageFile(file.Write(png), &probe, &failure), 1) << FailureText(failure).text;
        uint64_t beside = c.streamBeside > 0 ? raw.size() : c.streamBeside < 0 ? raw.size() - picture : 0;
        EXPECT_EQ(probe.decodeBytes, png.size() + beside + kPngStreamRoom);
        ImageRecord record = {};
        ASSERT_EQ(LoadImageFile(file.path.c_str(), &record, &failure), 1);
        ReleaseImage(&record);
    }
}

}  // namespace
