/*
 * Feeds PSD documents to PsdLoader and compares the return code and the RGBA pixels with values
 * worked out in the tests or read from source fixtures. Synthetic documents go from PsdDoc through
 * Build to bytes, then through LoadPsd, which writes a temporary file and loads it into an
 * ImageRecord. The fixture tests start from files on disk, whole or cut short. After a successful
 * load the test passes the record to ReleaseImage before using it again. RLE documents must carry
 * their row byte counts ahead of the stream in the image field, because Build adds none.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "image/psd_loader.h"
#include "tests/unit/loader_test_support.h"

using namespace loader_test;

namespace {

// A document built byte by byte; every field can be set wrong on purpose.
struct PsdDoc {
    // The defaults describe one 8-bit greyscale pixel stored raw, but image is empty, so a test
    // must supply that one byte before the document can load.
    std::string signature = "8BPS";
    uint16_t version = 1;
    uint16_t channels = 1;
    uint32_t rows = 1;
    uint32_t columns = 1;
    uint16_t depth = 8;
    uint16_t mode = 1;
    Bytes colorData;
    Bytes resources;
    Bytes layers;
    uint16_t compression = 0;
    Bytes image;  // row byte counts and stream, or raw planes
};

// PSD numbers are big-endian: 0x0102 goes out as 01 02. Bits above the low sixteen are dropped by
// the casts, which is why Put32 splits its value first.
void Put16(Bytes* out, uint32_t v) { out->insert(out->end(), {(unsigned char)(v >> 8), (unsigned char)v}); }

void Put32(Bytes* out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

Bytes Build(const PsdDoc& doc)
{
    // The fixed header takes 26 bytes: signature 4, version 2, reserved zeros 6, channels 2, rows
    // 4, columns 4, depth 2, mode 2. Tests that cut or patch the built bytes depend on these
    // offsets.
    Bytes out(doc.signature.begin(), doc.signature.end());
    Put16(&out, doc.version);
    out.insert(out.end(), 6, 0);
    Put16(&out, doc.channels);
    Put32(&out, doc.rows);
    Put32(&out, doc.columns);
    Put16(&out, doc.depth);
    Put16(&out, doc.mode);
    // The file order of the sections is fixed: colour data, resources, layers. Each length is
    // taken from the content, so a false length can only be made by patching the result. With all
    // three empty, the lengths sit at offsets 26, 30 and 34 and the compression word at 38.
    for (const Bytes* section : {&doc.colorData, &doc.resources, &doc.layers}) {
        Put32(&out, (uint32_t)section->size());
        out.insert(out.end(), section->begin(), section->end());
    }
    Put16(&out, doc.compression);
    out.insert(out.end(), doc.image.begin(), doc.image.end());
    return out;
}

// A document of the given shape, every other field as the default one has it.
PsdDoc Doc(uint16_t mode, uint16_t channels, uint32_t columns, uint32_t rows, uint16_t compression, Bytes image)
{
    PsdDoc doc;
    doc.mode = mode;
    doc.channels = channels;
    doc.columns = columns;
    doc.rows = rows;
    doc.compression = compression;
    doc.image = image;
    return doc;
}

// Returns the loader's own result, 1 or 0, and leaves any pixels in the caller's record. The two
// checks run on failed loads too, so every refusal tested through here also proves that the loader
// dropped its working buffers.
int LoadPsd(const Bytes& bytes, ImageRecord* image)
{
    TempFile file("doc.psd");
    PsdLoader loader;
    int result = loader.Load(file.Write(bytes), image);
    EXPECT_EQ(loader.data, nullptr) << "file bytes outlived the load";
    EXPECT_EQ(loader.planes, nullptr);
    return result;
}

// Row byte counts of the given value, one per row of each channel.
Bytes RowCounts(uint32_t rows, uint32_t channels, uint16_t value = 0)
{
    Bytes out;
    // Two rows of three channels give six counts, twelve bytes in all.
    for (uint32_t i = 0; i < rows * channels; ++i) Put16(&out, value);
    return out;
}

// Palette of the indexed documents: entry i is (i, 255 - i, 7).
Bytes ColorTable()
{
    Bytes table;
    // The table is planar: 256 reds, then 256 greens, then 256 blues. Entry 10 is therefore read
    // from bytes 10, 266 and 522, giving (10, 245, 7).
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) table.push_back((unsigned char)(c == 0 ? i : c == 1 ? 255 - i : 7));
    return table;
}

// The grey the loader shows for colour modes it does not map: the mean of
// the channel bytes, by a single-precision reciprocal, truncated.
unsigned char MeanGrey(const unsigned char* bytes, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += bytes[i];
    // The reciprocal is rounded to float before the product is taken in double, and the order
    // matters. For 25 bytes of 200, 1.0f / 25 is slightly below 0.04, so 5000 times it is just
    // under 200 and truncates to 199; an integer division would give 200.
    return (unsigned char)((double)sum * (double)(1.0f / (float)count));
}

TEST(PsdLoader, DecodesImageMagickDocumentsAsTheirSources)
{
    Bytes rgb = Opaque(ReadFixture(DataPath("psd/source.rgb")));
    Bytes grey = OpaqueGrey(ReadFixture(DataPath("psd/source-grey.gray")));
    Bytes indexed = Opaque(ReadFixture(DataPath("psd/source-indexed.rgb")));
    Bytes cmyk = ReadFixture(DataPath("psd/source.cmyk"));
    // The sources are 17 x 13 pixels. Checking the size first keeps a truncated fixture from being
    // used as the expected picture, and keeps the loop below on whole groups of four inks.
    ASSERT_EQ(rgb.size(), 17u * 13 * 4);
    ASSERT_EQ(cmyk.size(), 17u * 13 * 4);
    // The planes hold 255 - ink; their mean is the grey.
    Bytes cmykGrey;
    for (size_t k = 0; k < cmyk.size(); k += 4) {
        unsigned char planes[4];
        for (int c = 0; c < 4; ++c) planes[c] = (unsigned char)(255 - cmyk[k + c]);
        cmykGrey.push_back(MeanGrey(planes, 4));
    }
    struct Case {
        const char* file;
        Bytes expected;
    } cases[] = {
        {"rgb-raw.psd", rgb},         {"rgb-rle.psd", rgb},
        {"grey-raw.psd", grey},       {"grey-rle.psd", grey},
        {"indexed-raw.psd", indexed}, {"indexed-rle.psd", indexed},
        {"cmyk-raw.psd", OpaqueGrey(cmykGrey)}, {"cmyk-rle.psd", OpaqueGrey(cmykGrey)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageRecord image = {};
        PsdLoader loader;
        ASSERT_EQ(loader.Load(DataPath(std::string("psd/") + c.file).c_str(), &image), 1);
        ExpectLoadedRecord(image, 17, 13);
        EXPECT_EQ(PixelBytes(image), c.expected);
        ReleaseImage(&image);
    }
}

// A file cut anywhere before the last byte the decoder needs must be refused, whether the cut
// falls in the header, a section or the pixel data.
TEST(PsdLoader, EveryCutOfAFixtureBeforeItsImageDataEndsFails)
{
    struct Case {
        const char* file;
        size_t unread;  // ImageMagick ends an RLE stream with a no-op header
    } cases[] = {{"rgb-raw.psd", 0}, {"indexed-rle.psd", 1}, {"cmyk-rle.psd", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Bytes whole = ReadFixture(DataPath(std::string("psd/") + c.file));
        // The loop bound is an unsigned subtraction, which would wrap for a file shorter than
        // unread; an empty fixture would otherwise let the test pass without trying a cut.
        ASSERT_GT(whole.size(), c.unread);
        // With unread at 1 the longest cut tried lacks two bytes. Losing only the final no-op
        // header still leaves a complete picture, so that length is left out.
        for (size_t length = 0; length < whole.size() - c.unread; ++length) {
            ImageRecord image = {};
            ASSERT_EQ(LoadPsd(Bytes(whole.begin(), whole.begin() + length), &image), 0) << "length " << length;
            EXPECT_EQ(image.pixels, nullptr);
        }
    }
}

TEST(PsdLoader, RefusesWhatTheHeaderRules)
{
    struct Case {
        const char* reason;
        void (*change)(PsdDoc*);
    } cases[] = {
        {"lower-case signature", [](PsdDoc* d) { d->signature = "8bps"; }},
        {"version 2", [](PsdDoc* d) { d->version = 2; }},
        {"no channels", [](PsdDoc* d) { d->channels = 0; }},
        {"16 bits a channel", [](PsdDoc* d) { d->depth = 16; d->image.resize(2); }},
        {"bitmap mode, depth 1", [](PsdDoc* d) { d->depth = 1; d->mode = 0; }},
        {"no rows", [](PsdDoc* d) { d->rows = 0; }},
        {"no columns", [](PsdDoc* d) { d->columns = 0; }},
        {"raw data one byte short", [](PsdDoc* d) { d->image.clear(); }},
        {"colour-mode length past the end", [](PsdDoc* d) { d->colorData.resize(0); d->image.clear(); d->mode = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        PsdDoc doc;
        // One byte fills the 1 x 1 single-channel document, and loading it unchanged first shows
        // that the later refusal comes from the change alone.
        doc.image = {42};
        ImageRecord image = {};
        ASSERT_EQ(LoadPsd(Build(doc), &image), 1) << "the unchanged document must load";
        ReleaseImage(&image);
        c.change(&doc);
        image.pixels = static_cast<unsigned char*>(malloc(8));  // a stale image is released
        // A nonzero width makes the reset visible: a loader that returned early without touching
        // the record would leave 9 here.
        image.width = 9;
        EXPECT_EQ(LoadPsd(Build(doc), &image), 0);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
    }
    ImageRecord image = {};
    Bytes header = Build(PsdDoc{});
    // One byte less than the 26-byte header.
    header.resize(25);
    EXPECT_EQ(LoadPsd(header, &image), 0);
    PsdLoader loader;
    EXPECT_EQ(loader.Load(nullptr, &image), 0);
    EXPECT_EQ(loader.Load("/nonexistent/missing.psd", &image), 0);
}

TEST(PsdLoader, SectionLengthsPastTheEndFailWithoutWrapping)
{
    PsdDoc doc;
    doc.image = {42};
    // Offset 30 holds the resource length, after the 26-byte header and the four-byte length of
    // the empty colour section. Reading it moves the position to 34, and 34 + 0xFFFFFFF0 is 18 in
    // 32-bit arithmetic.
    Bytes bytes = Build(doc);
    // Image resources claim 0xFFFFFFF0 bytes: added to the position this
    // would wrap back into the header.
    bytes[30] = 0xFF, bytes[31] = 0xFF, bytes[32] = 0xFF, bytes[33] = 0xF0;
    ImageRecord image = {};
    EXPECT_EQ(LoadPsd(bytes, &image), 0);
}

// In the raw cases image holds one byte per channel, in channel order, since each plane of a 1 x 1
// document is a single byte.
struct ModeCase {
    const char* reason;
    uint16_t mode;
    uint16_t channels;
    Bytes colorData;
    uint16_t compression;
    Bytes image;
    Bytes expected;  // RGBA of the 1 x 1 document
};

TEST(PsdLoader, MapsEachColourModeToOpaqueRgba)
{
    Bytes table = ColorTable();
    // The averaged cases follow MeanGrey: 100 + 128 + 128 is 356, a third of it is about 118.67,
    // and truncation gives 118. A colour table of 767 bytes is one short of 3 x 256 and counts as
    // none. Compressions 2, 3 and 9 load without their data being decoded, so the samples stay 0:
    // black, or palette entry 0, which is (0, 255, 7).
    ModeCase cases[] = {
        {"greyscale ignores its alpha channel", 1, 2, {}, 0, {90, 7}, {90, 90, 90, 255}},
        {"RGB ignores a fourth channel", 3, 4, {}, 0, {1, 2, 3, 4}, {1, 2, 3, 255}},
        {"RGB skips a 768-byte colour-mode section", 3, 3, table, 0, {1, 2, 3}, {1, 2, 3, 255}},
        {"RGB with one channel leaves G and B zero", 3, 1, {}, 0, {200}, {200, 0, 0, 255}},
        {"RGB with two channels leaves B zero", 3, 2, {}, 0, {200, 100}, {200, 100, 0, 255}},
        {"indexed through its colour table", 2, 1, table, 0, {10}, {10, 245, 7, 255}},
        {"indexed ignores further channels", 2, 2, table, 0, {10, 99}, {10, 245, 7, 255}},
        {"indexed without a colour table is black", 2, 1, {}, 0, {10}, {0, 0, 0, 255}},
        {"indexed with a short colour table is black", 2, 1, Bytes(767, 9), 0, {10}, {0, 0, 0, 255}},
        {"CMYK 0 0 0 255 is 255 / 4 truncated", 4, 4, {}, 0, {0, 0, 0, 255}, {63, 63, 63, 255}},
        {"Lab 100 128 128 is 356 times a single-precision third", 9, 3, {}, 0, {100, 128, 128},
         {118, 118, 118, 255}},
        {"multichannel all 255 stays 255", 7, 5, {}, 0, {255, 255, 255, 255, 255}, {255, 255, 255, 255}},
        {"an unknown mode averages too", 200, 2, {}, 0, {10, 21}, {15, 15, 15, 255}},
        {"compression 2 leaves an RGB document black", 3, 3, {}, 2, {0x78}, {0, 0, 0, 255}},
        {"compression 3 shows palette entry 0", 2, 1, table, 3, {0x78}, {0, 255, 7, 255}},
        {"compression 9 leaves a greyscale document black", 1, 1, {}, 9, {0x78}, {0, 0, 0, 255}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.reason);
        PsdDoc doc = Doc(c.mode, c.channels, 1, 1, c.compression, c.image);
        doc.colorData = c.colorData;
        ImageRecord image = {};
        ASSERT_EQ(LoadPsd(Build(doc), &image), 1);
        ExpectLoadedRecord(image, 1, 1);
        EXPECT_EQ(PixelBytes(image), c.expected);
        ReleaseImage(&image);
    }
}

TEST(PsdLoader, AveragesWithTheSinglePrecisionReciprocal)
{
    // For these channel counts 1 / n rounds down in single precision, so a
    // sum of n times v truncates to v - 1.
    for (int channels = 2; channels <= 64; ++channels) {
        SCOPED_TRACE(channels);
        PsdDoc doc;
        // Mode 4 is averaged over however many channels the document has, so it serves for every
        // count in the loop.
        doc.mode = 4;
        doc.channels = (uint16_t)channels;
        doc.columns = 3;
        // Each plane is one row of three pixels: the channel's own number, 200 and 255. The last
        // is the top of the byte range, where a wrong rounding would show as 254 or wrap to 0.
        for (int c = 0; c < channels; ++c) doc.image.insert(doc.image.end(), {(unsigned char)c, 200, 255});
        ImageRecord image = {};
        ASSERT_EQ(LoadPsd(Build(doc), &image), 1);
        // Indexed by pixel, not by plane: entry k gathers byte k of every channel, undoing the
        // planar layout of the image data.
        Bytes planeBytes[3];
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < 3; ++k) planeBytes[k].push_back(doc.image[c * 3 + k]);
        for (int k = 0; k < 3; ++k) {
            float scale = 1.0f / (float)channels;
            int sum = 0;
            for (unsigned char v : planeBytes[k]) sum += v;
            EXPECT_EQ(image.pixels[4 * k], (unsigned char)((double)sum * (double)scale)) << "pixel " << k;
        }
        ReleaseImage(&image);
    }
}

// The stream excludes the row byte counts, which the test puts in front of it. loads is the exact
// return value wanted from the loader.
struct RleCase {
    const char* reason;
    uint16_t mode;
    uint16_t channels;
    uint32_t columns;
    uint32_t rows;
    Bytes stream;
    int loads;
    Bytes expected;  // RGBA, when it loads
};

// The value comes first and the count second, the reverse of the Bytes constructor it calls.
Bytes Repeat(unsigned char v, size_t n) { return Bytes(n, v); }

Bytes Counting(size_t n)
{
    Bytes out;
    for (size_t i = 0; i < n; ++i) out.push_back((unsigned char)i);
    return out;
}

TEST(PsdLoader, DecodesPackBitsRunsAcrossRowsAndPlanes)
{
    // A header n below 128 copies the next n + 1 bytes, one above 128 repeats the next byte 257 -
    // n times, so 253 means four. In the plane-crossing case, 10 11 12 fill R and the first G, and
    // four 20s fill the second G and both Bs, giving pixels (10, 12, 20) and (11, 20, 20).
    RleCase cases[] = {
        {"header 128 stores nothing", 1, 1, 1, 1, {128, 0, 7}, 1, {7, 7, 7, 255}},
        {"header 0 copies one byte", 1, 1, 1, 1, {0, 9}, 1, {9, 9, 9, 255}},
        {"header 127 copies 128 bytes", 1, 1, 128, 1, Bytes{127} + Counting(128), 1, OpaqueGrey(Counting(128))},
        {"header 129 repeats 128 times", 1, 1, 128, 1, {129, 5}, 1, OpaqueGrey(Repeat(5, 128))},
        {"header 255 repeats twice", 1, 1, 2, 1, {255, 6}, 1, OpaqueGrey({6, 6})},
        {"a run goes on into the next row", 1, 1, 2, 2, {253, 4}, 1, OpaqueGrey({4, 4, 4, 4})},
        {"runs go on into the next plane", 3, 3, 2, 1, {2, 10, 11, 12, 253, 20}, 1,
         {10, 12, 20, 255, 11, 20, 20, 255}},
        {"a repeat run longer than the image stops there", 1, 1, 1, 1, {254, 7}, 1, {7, 7, 7, 255}},
        {"a cut literal run takes one byte more", 1, 1, 1, 1, {1, 7, 8}, 1, {7, 7, 7, 255}},
        {"and fails without it", 1, 1, 1, 1, {1, 7}, 0, {}},
        {"a literal run ending with the image takes no more", 1, 1, 2, 1, {1, 7, 8}, 1, {7, 7, 7, 255, 8, 8, 8, 255}},
        {"bytes after the stream are ignored", 1, 1, 1, 1, {0, 9, 1, 2, 3}, 1, {9, 9, 9, 255}},
        {"a stream that ends early fails", 1, 1, 2, 1, {0, 9}, 0, {}},
        {"a header with no byte after it fails", 1, 1, 1, 1, {255}, 0, {}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.reason);
        // Row byte counts do not steer decoding: any values do.
        Bytes data = RowCounts(c.rows, c.channels, 0xBEEF) + c.stream;
        PsdDoc doc = Doc(c.mode, c.channels, c.columns, c.rows, 1, data);
        ImageRecord image = {};
        ASSERT_EQ(LoadPsd(Build(doc), &image), c.loads);
        if (c.loads) EXPECT_EQ(PixelBytes(image), c.expected);
        else EXPECT_EQ(image.pixels, nullptr);
        ReleaseImage(&image);
    }
}

TEST(PsdLoader, RowByteCountsMustBePresentInFull)
{
    PsdDoc doc;
    doc.rows = 2;
    doc.compression = 1;
    // Two rows of one channel need four bytes of counts, and only three are here.
    doc.image = {0, 1, 0};  // one and a half of the two counts
    ImageRecord image = {};
    EXPECT_EQ(LoadPsd(Build(doc), &image), 0);
}

// Each document promises far more pixels than its data can yield, or sizes that overflow. 64
// stream bytes of 0x81 make 32 runs of 128, only 4096 bytes. Deflate expands at most 1032 to 1, so
// 2000 bytes cannot fill 2000 x 1033. With 17 planes of 2^28 bytes the total passes 2^32 although
// the RGBA picture, 2^30 bytes, would fit. 2^29 columns of four bytes make a stride of 2^31, one
// more than a signed 32-bit field holds.
TEST(PsdLoader, HostileSizesFailBeforeAnythingImageSizedIsAllocated)
{
    struct Case {
        const char* reason;
        uint16_t channels;
        uint32_t columns;
        uint32_t rows;
        uint16_t compression;
        Bytes image;
    } cases[] = {
        {"raw data of a 20000 x 20000 document is missing", 3, 20000, 20000, 0, Bytes(100, 1)},
        {"an RLE stream too short to fill 20000 x 20000", 3, 20000, 20000, 1, Bytes(3 * 20000 * 2 + 64, 0x81)},
        {"one row of 2^24 columns from two stream bytes", 1, 1u << 24, 1, 1, {0, 0, 0x81, 1}},
        {"compression 2 with no data for 16384 x 16384", 4, 16384, 16384, 2, {}},
        {"compression 2 with no data at all, even for 1 x 1", 3, 1, 1, 2, {}},
        {"compression 3 with less than a deflate stream could expand to", 1, 2000, 1033, 3, Bytes(2000, 0)},
        {"pixel bytes beyond 32 bits", 1, 65536, 65536, 0, {}},
        {"all planes together beyond 32 bits", 17, 16384, 16384, 0, {}},
        {"a stride beyond the signed 32-bit field", 1, 1u << 29, 1, 0, {}},
        {"columns and rows at their maximum", 1, UINT32_MAX, UINT32_MAX, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        PsdDoc doc = Doc(3, c.channels, c.columns, c.rows, c.compression, c.image);
        ImageRecord image = {};
        EXPECT_EQ(LoadPsd(Build(doc), &image), 0);
        EXPECT_EQ(image.pixels, nullptr);
    }
}

TEST(PsdLoader, KeepsTheDocumentsRowOrderAndSkipsEverySection)
{
    PsdDoc doc;
    doc.mode = 3;
    doc.channels = 3;
    doc.columns = 2;
    doc.rows = 2;
    doc.resources = Bytes(10, 0xEE);
    // The odd length checks that the section is skipped by exactly 33 bytes; rounding up to an
    // even count would misplace the compression word.
    doc.layers = Bytes(33, 0xDD);
    // R plane rows (1 2) (3 4), G all 0, B rows (9 9) (8 8)
    doc.image = {1, 2, 3, 4, 0, 0, 0, 0, 9, 9, 8, 8};
    ImageRecord image = {};
    ASSERT_EQ(LoadPsd(Build(doc), &image), 1);
    ExpectLoadedRecord(image, 2, 2);
    // The first row of the planes, 1 2 with blue 9 9, comes out first, so a vertical flip in the
    // loader would fail here.
    EXPECT_EQ(PixelBytes(image), Bytes({1, 0, 9, 255, 2, 0, 9, 255, 3, 0, 8, 255, 4, 0, 8, 255}));
    ReleaseImage(&image);
}

}  // namespace
