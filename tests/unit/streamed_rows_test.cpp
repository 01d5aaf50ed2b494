// Outputs written as their rows are drawn: the strips are put in order from
// the slot they were made in whatever the threads do, a failure stops the
// run with its cause, and each format's file is the one the whole picture
// would have made (BMP, Radiance and OpenEXR byte for byte, PNG pixel for
// pixel).
#include <gtest/gtest.h>
#include <errno.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "image/bmp_writer.h"
#include "image/exr_writer.h"
#include "image/load_image_file.h"
#include "image/radiance_writer.h"
#include "image/tone_map.h"
#include "render/ordered_strips.h"
#include "render/streamed_rows.h"
#include "tests/unit/loader_test_support.h"

namespace {

using loader_test::Bytes;
using loader_test::TempFile;

struct Recorded {
    std::vector<int32_t> slotHolds;  // per slot: the strip last made in it
    std::mutex lock;
    std::vector<int32_t> put;
    int32_t failMake = -1, failPut = -1;
    std::atomic<int32_t> made{0};
    int wrongSlot = 0;
};

int MakeRecorded(void* context, int32_t strip, int32_t slot, Failure* failure)
{
    Recorded& r = *static_cast<Recorded*>(context);
    // Uneven work, so threads finish out of order.
    for (int i = 0; i < (strip * 7919) % 13; ++i) sched_yield();
    if (strip == r.failMake) return Fail(failure, FailureNoMemory);
    r.slotHolds[(size_t)slot] = strip;
    ++r.made;
    return 1;
}

int PutRecorded(void* context, int32_t strip, int32_t slot, Failure* failure)
{
    Recorded& r = *static_cast<Recorded*>(context);
    std::lock_guard<std::mutex> held(r.lock);
    if (r.slotHolds[(size_t)slot] != strip) r.wrongSlot = 1;
    if (strip == r.failPut) return FailWithSystemError(failure, FailureWrite, ENOSPC);
    r.put.push_back(strip);
    return 1;
}

TEST(OrderedStrips, PutsEveryStripInOrderFromItsOwnSlotOnAnyThreadCount)
{
    for (int32_t threads : {1, 2, 7, 16}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Recorded r;
        int32_t slots = OrderedStripSlots(threads);
        r.slotHolds.assign((size_t)slots, -1);
        const OrderedStrips run = {MakeRecorded, PutRecorded, &r, 500, slots, threads};
        Failure failure = {};
        ASSERT_EQ(RunOrderedStrips(run, &failure), 1);
        std::vector<int32_t> expected(500);
        for (int32_t i = 0; i < 500; ++i) expected[(size_t)i] = i;
        EXPECT_EQ(r.put, expected);
        EXPECT_EQ(r.wrongSlot, 0) << "a slot was made again before its strip was put";
    }
}

TEST(OrderedStrips, AFailureStopsTheRunWithItsCauseAndNothingAfterItIsPut)
{
    struct Case {
        int32_t failMake, failPut;
        FailureCode code;
    } cases[] = {{40, -1, FailureNoMemory}, {-1, 40, FailureWrite}, {0, -1, FailureNoMemory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "make fails at " << c.failMake << ", put at " << c.failPut);
        Recorded r;
        int32_t slots = OrderedStripSlots(6);
        r.slotHolds.assign((size_t)slots, -1);
        r.failMake = c.failMake;
        r.failPut = c.failPut;
        const OrderedStrips run = {MakeRecorded, PutRecorded, &r, 1000, slots, 6};
        Failure failure = {};
        EXPECT_EQ(RunOrderedStrips(run, &failure), 0);
        EXPECT_EQ(failure.code, c.code);
        // The strips put are the first ones, in order: all before a put
        // that fails, those that were ready before a make that fails.
        for (size_t i = 0; i < r.put.size(); ++i) EXPECT_EQ(r.put[i], (int32_t)i);
        if (c.failPut >= 0) {
            EXPECT_EQ(r.put.size(), (size_t)c.failPut);
        }
        EXPECT_LE(r.put.size(), 40u);
        EXPECT_LE(r.made.load(), 40 + slots) << "strips went on being made past the failure";
    }
}

// A picture whose every pixel differs from its neighbours: a flipped row,
// a swapped channel or a strip out of place shows.
const int32_t kWidth = 3001, kHeight = 97;

void PatternRow(const void*, int32_t top, unsigned char* bgr)
{
    for (int32_t x = 0; x < kWidth; ++x) {
        bgr[3 * x] = (unsigned char)(x * 7 + top);
        bgr[3 * x + 1] = (unsigned char)(top * 13);
        bgr[3 * x + 2] = (unsigned char)(x ^ top);
    }
}

void LinearRow(const void*, int32_t top, float* rgb)
{
    for (int32_t x = 0; x < kWidth; ++x) {
        rgb[3 * x] = (float)x / 700.0f;
        rgb[3 * x + 1] = (float)(top % 9) * 0.25f;
        rgb[3 * x + 2] = x % 50 < 25 ? 0.0f : 3.5f;  // runs for the run-length coder
    }
}

// The whole picture as the writers took it before: bottom-up DIB rows, or
// the float picture.
Bytes WholeBmp(void (*row)(const void*, int32_t, unsigned char*))
{
    size_t rowSize = (3 * (size_t)kWidth + 3) & ~(size_t)3;
    Bytes file(54 + rowSize * kHeight, 0);
    FillBmpHeaders(file.data(), kWidth, kHeight, (uint32_t)(rowSize * kHeight));
    for (int32_t top = 0; top < kHeight; ++top) row(nullptr, top, &file[54 + (size_t)(kHeight - 1 - top) * rowSize]);
    return file;
}

std::vector<float> WholeFloats()
{
    std::vector<float> floats(3 * (size_t)kWidth * kHeight);
    for (int32_t top = 0; top < kHeight; ++top) LinearRow(nullptr, top, &floats[3 * (size_t)kWidth * top]);
    return floats;
}

TEST(WriteRowsStreamed, EachFormatHoldsWhatTheWholePictureWouldOnAnyThreadCount)
{
    Bytes bmp = WholeBmp(PatternRow);
    std::vector<float> floats = WholeFloats();
    const FloatImage whole = {floats.data(), kWidth, kHeight, 0};
    unsigned char* radiance = nullptr;
    size_t radianceSize = 0;
    ASSERT_EQ(EncodeRadiance(whole, &radiance, &radianceSize, nullptr), 1);
    Bytes hdr(radiance, radiance + radianceSize);
    free(radiance);
    unsigned char* exr = nullptr;
    size_t exrSize = 0;
    ASSERT_EQ(EncodeExr(whole, ExrHalf, &exr, &exrSize, nullptr), 1);
    Bytes openExr(exr, exr + exrSize);
    free(exr);
    const FloatOutputOptions options = {0.5, ExrHalf};
    Bytes toneMapped = bmp;
    ToneMapToBottomUpBgr(whole, options.exposure, &toneMapped[54], (3 * (size_t)kWidth + 3) & ~(size_t)3);

    for (int32_t threads : {1, 3, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const RowSource eightBit = {kWidth, kHeight, threads, PatternRow, nullptr, nullptr};
        const RowSource linear = {kWidth, kHeight, threads, nullptr, LinearRow, nullptr};
        TempFile outBmp("s.bmp"), outPng("s.png"), outHdr("s.hdr"), outExr("s.exr"), outTone("t.bmp"),
            outTonePng("t.png");
        Failure failure = {};
        ASSERT_EQ(WriteRowsStreamed(outBmp.path.c_str(), eightBit, nullptr, &failure), 1);
        EXPECT_EQ(loader_test::ReadFixture(outBmp.path), bmp);
        ASSERT_EQ(WriteRowsStreamed(outPng.path.c_str(), eightBit, nullptr, &failure), 1);
        EXPECT_EQ(loader_test::LoadedRgb(outPng.path), loader_test::LoadedRgb(outBmp.path));
        ASSERT_EQ(WriteRowsStreamed(outHdr.path.c_str(), linear, &options, &failure), 1);
        EXPECT_EQ(loader_test::ReadFixture(outHdr.path), hdr);
        ASSERT_EQ(WriteRowsStreamed(outExr.path.c_str(), linear, &options, &failure), 1);
        EXPECT_EQ(loader_test::ReadFixture(outExr.path), openExr);
        ASSERT_EQ(WriteRowsStreamed(outTone.path.c_str(), linear, &options, &failure), 1);
        EXPECT_EQ(loader_test::ReadFixture(outTone.path), toneMapped);
        ASSERT_EQ(WriteRowsStreamed(outTonePng.path.c_str(), linear, &options, &failure), 1);
        EXPECT_EQ(loader_test::LoadedRgb(outTonePng.path), loader_test::LoadedRgb(outTone.path));
    }
}

// A device that fills up fails a later strip's write: the run stops with
// the system's cause; a folder that is not there fails before any row.
TEST(WriteRowsStreamed, AFailedWriteGivesItsCause)
{
    const RowSource eightBit = {kWidth, kHeight, 4, PatternRow, nullptr, nullptr};
    Failure failure = {};
    EXPECT_EQ(WriteRowsStreamed("/dev/full", eightBit, nullptr, &failure), 0);
    EXPECT_EQ(failure.code, FailureWrite);
    EXPECT_EQ(failure.systemError, ENOSPC);
    TempFile missing("no-folder");
    failure = {};
    EXPECT_EQ(WriteRowsStreamed((missing.path + "/out.png").c_str(), eightBit, nullptr, &failure), 0);
    EXPECT_EQ(failure.code, FailureWrite);
}

}  // namespace
