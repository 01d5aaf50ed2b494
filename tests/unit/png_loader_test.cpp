#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "image/float_load.h"
#include "image/image_limits.h"
#include "image/load_image_file.h"
#include "image/png_loader.h"
#include "tests/unit/loader_test_support.h"
#include "tests/unit/png_test_bytes.h"

namespace {

using loader_test::Bytes;
using loader_test::TempFile;
using png_test::EachPassRow;
using png_test::PngBytes;

std::string Fixture(const std::string& name) { return loader_test::DataPath("png/" + name); }

// Every colour type and bit depth ImageMagick writes, decoded to the stored
// colour of the picture it was written from, exactly.
TEST(PngLoader, DecodesEveryColourTypeAndDepthToItsSourcePicture)
{
    struct Case {
        const char* file;
        const char* picture;
    } cases[] = {
        {"rgb8.png", "source.ppm"},
        {"rgba8.png", "source.ppm"},  // alpha dropped, colour kept
        {"rgb16.png", "source.ppm"},  // 16-bit samples reduced to their 8-bit values
        {"rgba16.png", "source.ppm"},
        {"palette8.png", "source.ppm"},
        {"palette8-trns.png", "stored-palette8-trns.ppm"},
        {"rgb8-interlaced.png", "source.ppm"},
        {"palette8-interlaced.png", "source.ppm"},
        {"rgb8-gamma.png", "source.ppm"},  // gamma not applied
        {"grey8.png", "source-grey.ppm"},
        {"grey-alpha8.png", "source-grey.ppm"},
        {"grey16.png", "source-grey.ppm"},
        {"grey-alpha16-interlaced.png", "source-grey.ppm"},
        {"grey1.png", "source-bilevel.ppm"},
        {"palette1.png", "source-bilevel.ppm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageRecord record = {};
        PngLoader loader;
        ASSERT_EQ(loader.Load(Fixture(c.file).c_str(), &record), 1);
        EXPECT_EQ(loader.data, nullptr) << "file bytes outlived the load";
        loader_test::ExpectRecordShows(record, loader_test::ReadPpm(Fixture(c.picture)));
        ReleaseImage(&record);
    }
}

TEST(PngLoader, TheDispatchTakesPngAndJpegNamesInAnyCase)
{
    struct Case {
        const char* name;
        const char* fixture;
        int result;
    } cases[] = {
        {"face.png", "png/rgb8.png", 1},          {"face.PNG", "png/rgb8.png", 1},
        {"face.jpg", "jpeg/baseline-444.jpg", 1}, {"face.JPG", "jpeg/baseline-444.jpg", 1},
        {"face.jpeg", "jpeg/grey.jpg", 1},        {"face.JpEg", "jpeg/grey.jpg", 1},
        {"face.jpe", "jpeg/grey.jpg", 0},         {"face.pngx", "png/rgb8.png", 0},
        // The content does not choose the loader: a PNG named .jpg is a damaged JPEG.
        {"face.jpg", "png/rgb8.png", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.name);
        ImageRecord record = {};
        EXPECT_EQ(LoadImageFile(file.Write(loader_test::ReadFixture(loader_test::DataPath(c.fixture))), &record, nullptr),
                  c.result);
        if (c.result) loader_test::ExpectLoadedRecord(record, 17, 13);
        ReleaseImage(&record);
    }
}

// Headers that declare more than any load may hold fail as too large before
// the image buffer is taken; damage fails as damage, never as success.
TEST(PngLoader, RefusesHugeAndDamagedFilesWithTheirCause)
{
    const Bytes onePixel = PngBytes::Idat({0, 10, 20, 30});
    PngBytes good;
    good.Chunk("IHDR", PngBytes::Ihdr(1, 1)).Chunk("IDAT", onePixel).Chunk("IEND", {});
    Bytes badCrc = good.bytes;
    badCrc[8 + 8 + 13] ^= 1;  // the IHDR's CRC
    struct Case {
        const char* why;
        Bytes file;
        int result;
        FailureCode cause;
    } cases[] = {
        {"a good one-pixel file", good.bytes, 1, FailureNone},
        {"wider than any side may be",
         PngBytes().Chunk("IHDR", PngBytes::Ihdr(MaxImageSide + 1, 1)).Chunk("IDAT", onePixel).bytes, 0,
         FailureTooLarge},
        {"more pixels than any load may hold",
         PngBytes().Chunk("IHDR", PngBytes::Ihdr(20000, 20000)).Chunk("IDAT", onePixel).bytes, 0,
         FailureTooLarge},
        {"a height of 0", PngBytes().Chunk("IHDR", PngBytes::Ihdr(1, 0)).Chunk("IDAT", onePixel).bytes, 0,
         FailureDamaged},
        {"a header checksum that does not match", badCrc, 0, FailureDamaged},
        {"a bit depth RGB does not have",
         PngBytes().Chunk("IHDR", PngBytes::Ihdr(1, 1, 4, 2)).Chunk("IDAT", onePixel).bytes, 0,
         FailureDamaged},
        {"image data shorter than the image",
         PngBytes().Chunk("IHDR", PngBytes::Ihdr(4, 4)).Chunk("IDAT", onePixel).Chunk("IEND", {}).bytes, 0,
         FailureDamaged},
        {"not a PNG at all", Bytes{'G', 'I', 'F', '8', '9', 'a'}, 0, FailureDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFile file("face.png");
        Failure failure = {};
        ImageRecord record = {};
        ASSERT_EQ(LoadImageFile(file.Write(c.file), &record, &failure), c.result);
        if (c.result) {
            loader_test::ExpectLoadedRecord(record, 1, 1);
            EXPECT_EQ(loader_test::PixelBytes(record), (Bytes{10, 20, 30, 255}));
        } else {
            EXPECT_EQ(record.pixels, nullptr);
            EXPECT_EQ(failure.code, c.cause);
        }
        ReleaseImage(&record);
    }
}

// Text, profiles and metadata change no pixel, so none of them, of any
// number, size or inflated size, may fail the picture or cost it much: a
// file of a few hundred kilobytes loads at once whatever its chunks claim.
TEST(PngLoader, AncillaryChunksOverAnyLimitAreSkippedAndThePictureLoads)
{
    const Bytes onePixel = PngBytes::Idat({0, 10, 20, 30});
    const Bytes header = PngBytes::Ihdr(1, 1);
    // 200 MB of zeros, deflated to a few hundred kilobytes.
    Bytes inflated(200u << 20, 0);
    Bytes bomb = PngBytes::Idat(inflated);
    inflated = Bytes();
    Bytes ztxt = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    ztxt.insert(ztxt.end(), bomb.begin(), bomb.end());
    Bytes iccp = {'s', 'R', 'G', 'B', 0, 0};
    iccp.insert(iccp.end(), bomb.begin(), bomb.end());
    Bytes text = {'T', 'i', 't', 'l', 'e', 0, 's', 'k', 'y'};
    PngBytes manyTexts;
    manyTexts.Chunk("IHDR", header);
    for (int i = 0; i < 5000; ++i) manyTexts.Chunk("tEXt", text);
    Bytes longText = text;
    longText.resize(17u << 20, 'x');  // one chunk past the library's chunk limit
    Bytes badCrc = PngBytes().Chunk("IHDR", header).Chunk("tEXt", text).Chunk("IDAT", onePixel).Chunk("IEND", {}).bytes;
    badCrc[8 + 25 + 12 + text.size() - 1] ^= 1;  // the tEXt's CRC
    struct Case {
        const char* why;
        Bytes file;
    } cases[] = {
        {"5000 text chunks", manyTexts.Chunk("IDAT", onePixel).Chunk("IEND", {}).bytes},
        {"a zTXt that inflates to 200 MB",
         PngBytes().Chunk("IHDR", header).Chunk("zTXt", ztxt).Chunk("IDAT", onePixel).Chunk("IEND", {}).bytes},
        {"an iCCP that inflates to 200 MB",
         PngBytes().Chunk("IHDR", header).Chunk("iCCP", iccp).Chunk("IDAT", onePixel).Chunk("IEND", {}).bytes},
        {"a 17 MB text chunk",
         PngBytes().Chunk("IHDR", header).Chunk("tEXt", longText).Chunk("IDAT", onePixel).Chunk("IEND", {}).bytes},
        {"a text chunk whose checksum does not match", badCrc},
        {"a text chunk after the image data",
         PngBytes().Chunk("IHDR", header).Chunk("IDAT", onePixel).Chunk("zTXt", ztxt).Chunk("IEND", {}).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFile file("face.png");
        Failure failure = {};
        ImageRecord record = {};
        ASSERT_EQ(LoadImageFile(file.Write(c.file), &record, &failure), 1) << FailureText(failure).text;
        loader_test::ExpectLoadedRecord(record, 1, 1);
        EXPECT_EQ(loader_test::PixelBytes(record), (Bytes{10, 20, 30, 255}));
        ReleaseImage(&record);
        FloatImage floats = {};
        EXPECT_EQ(LoadFloatImageFile(file.path.c_str(), &floats, &failure), 1) << FailureText(failure).text;
        ReleaseFloatImage(&floats);
    }
}

// The sample at (x, y) of the low-depth pictures below: every value occurs,
// and neighbours differ.
unsigned LowSample(uint32_t x, uint32_t y, unsigned most) { return (x * 7 + y * 3 + x * y) & most; }

// The filtered rows (filter byte 0) of a width x height picture of LowSample
// at depth bits, in the seven passes of an interlaced file or as plain rows.
Bytes LowDepthRows(uint32_t width, uint32_t height, unsigned depth, int interlaced)
{
    const unsigned most = (1u << depth) - 1;
    Bytes raw;
    EachPassRow(width, height, interlaced, [&](uint32_t y, uint32_t x0, uint32_t dx) {
        raw.push_back(0);
        unsigned bits = 0, used = 0;
        for (uint32_t x = x0; x < width; x += dx) {
            bits = bits << depth | LowSample(x, y, most);
            if ((used += depth) == 8) raw.push_back((unsigned char)bits), bits = used = 0;
        }
        if (used) raw.push_back((unsigned char)(bits << (8 - used)));
    });
    return raw;
}

// Grey and palette pictures of 1, 2 and 4 bits, plain and interlaced, widen
// to the level or palette colour of every sample; an index past a short
// palette is black. Odd sizes leave the passes and the last byte of a row
// part full.
TEST(PngLoader, LowDepthGreyAndPaletteWidenEverySampleAndRefuseShortData)
{
    for (unsigned char colour : {0, 3})
        for (unsigned depth : {1u, 2u, 4u})
            for (int interlaced : {0, 1})
                for (uint32_t width : {1u, 13u, 16u}) {
                    SCOPED_TRACE(testing::Message() << "colour " << (int)colour << ", " << depth << " bits, "
                                                    << (interlaced ? "interlaced, " : "") << width << " wide");
                    const uint32_t height = 11;
                    const unsigned most = (1u << depth) - 1;
                    // One entry short of the indexes the depth can name.
                    Bytes palette;
                    for (unsigned i = 0; i < most; ++i)
                        palette.insert(palette.end(), {(unsigned char)(i * 40 + 5), (unsigned char)(250 - i * 9),
                                                       (unsigned char)(i * 17)});
                    Bytes ihdr = PngBytes::Ihdr(width, height, (unsigned char)depth, colour);
                    ihdr.back() = (unsigned char)interlaced;
                    const Bytes raw = LowDepthRows(width, height, depth, interlaced);
                    PngBytes png;
                    png.Chunk("IHDR", ihdr);
                    if (colour == 3) png.Chunk("PLTE", palette);
                    png.Chunk("IDAT", PngBytes::Idat(raw)).Chunk("IEND", {});
                    TempFile file("low.png");
                    ImageRecord record = {};
                    ASSERT_EQ(LoadImageFile(file.Write(png.bytes), &record, nullptr), 1);
                    loader_test::ExpectLoadedRecord(record, (int)width, (int)height);
                    for (uint32_t y = 0; y < height; ++y)
                        for (uint32_t x = 0; x < width; ++x) {
                            unsigned sample = LowSample(x, y, most);
                            Bytes expect = {0, 0, 0, 255};
                            if (colour == 0)
                                expect[0] = expect[1] = expect[2] = (unsigned char)(sample * 255 / most);
                            else if (sample < most)
                                expect = {palette[3 * sample], palette[3 * sample + 1], palette[3 * sample + 2], 255};
                            const unsigned char* got = record.pixels + (y * width + x) * 4;
                            ASSERT_EQ((Bytes{got[0], got[1], got[2], got[3]}), expect) << x << "," << y;
                        }
                    ReleaseImage(&record);
                    PngBytes cut;
                    cut.Chunk("IHDR", ihdr);
                    if (colour == 3) cut.Chunk("PLTE", palette);
                    cut.Chunk("IDAT", PngBytes::Idat(Bytes(raw.begin(), raw.end() - 2))).Chunk("IEND", {});
                    Failure failure = {};
                    EXPECT_EQ(LoadImageFile(file.Write(cut.bytes), &record, &failure), 0);
                    EXPECT_EQ(failure.code, FailureDamaged);
                    EXPECT_EQ(record.pixels, nullptr);
                }
}

// Samples of 16 bits give their high byte (0x12FF is 0x12, not the nearest
// 0x13), grey goes to red, green and blue, and alpha is 255 throughout, for
// each colour type plain and interlaced (whose samples are widened within
// the picture's own buffer where they fit in it).
TEST(PngLoader, SixteenBitSamplesGiveTheirHighByteInEveryColourType)
{
    auto sample = [](uint32_t x, uint32_t y, unsigned c) {
        return (unsigned)(((x * 37 + y * 11 + c * 70) & 0xFF) << 8 | (0xFF - ((x + y + c) & 0x7F)));
    };
    for (unsigned char colour : {0, 2, 4, 6})
        for (int interlaced : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "colour " << (int)colour << (interlaced ? ", interlaced" : ""));
            const uint32_t width = 13, height = 11;
            const unsigned channels = colour == 0 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4;
            Bytes raw;
            EachPassRow(width, height, interlaced, [&](uint32_t y, uint32_t x0, uint32_t dx) {
                raw.push_back(0);
                for (uint32_t x = x0; x < width; x += dx)
                    for (unsigned c = 0; c < channels; ++c) {
                        raw.push_back((unsigned char)(sample(x, y, c) >> 8));
                        raw.push_back((unsigned char)sample(x, y, c));
                    }
            });
            Bytes ihdr = PngBytes::Ihdr(width, height, 16, colour);
            ihdr.back() = (unsigned char)interlaced;
            PngBytes png;
            png.Chunk("IHDR", ihdr).Chunk("IDAT", PngBytes::Idat(raw)).Chunk("IEND", {});
            TempFile file("wide.png");
            ImageRecord record = {};
            ASSERT_EQ(LoadImageFile(file.Write(png.bytes), &record, nullptr), 1);
            loader_test::ExpectLoadedRecord(record, (int)width, (int)height);
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) {
                    unsigned char grey = (unsigned char)(sample(x, y, 0) >> 8);
                    Bytes expect = {grey, grey, grey, 255};
                    if (channels >= 3)
                        expect = {grey, (unsigned char)(sample(x, y, 1) >> 8), (unsigned char)(sample(x, y, 2) >> 8), 255};
                    const unsigned char* got = record.pixels + (y * width + x) * 4;
                    ASSERT_EQ((Bytes{got[0], got[1], got[2], got[3]}), expect) << x << "," << y;
                }
            ReleaseImage(&record);
        }
}

}  // namespace
