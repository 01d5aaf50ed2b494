// Every fixture, cut short at every length (or a dense sample of lengths for
// the larger ones), must load or fail cleanly through the dispatch: a
// consistent record, released afterwards, and no file left open. Leaks and
// stray reads are the sanitizer run's to find.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image/format_table.h"
#include "image/float_budget.h"
#include "image/load_image_file.h"
#include "tests/unit/loader_test_support.h"

using namespace loader_test;

namespace {

const size_t kAllPrefixesUpTo = 4096;
const size_t kSampleEdge = 512;    // lengths taken whole at each end
const size_t kSampleMiddle = 512;  // lengths spread over the rest

// Every fixture of a format the table reads.
std::vector<std::filesystem::path> Fixtures()
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LUMIVEX_TEST_DATA))
        if (entry.is_regular_file() && ImageFormatOfPath(entry.path().string().c_str()))
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<size_t> PrefixLengths(size_t size)
{
    std::vector<size_t> lengths;
    if (size <= kAllPrefixesUpTo) {
        for (size_t n = 0; n <= size; ++n) lengths.push_back(n);
        return lengths;
    }
    for (size_t n = 0; n < kSampleEdge; ++n) lengths.push_back(n);
    size_t span = size - 2 * kSampleEdge;
    for (size_t i = 0; i < kSampleMiddle; ++i) lengths.push_back(kSampleEdge + span * i / kSampleMiddle);
    for (size_t n = size - kSampleEdge; n <= size; ++n) lengths.push_back(n);
    // Read downwards, so that each length is one truncation of the file.
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    return lengths;
}

void ExpectConsistent(const ImageRecord& image, int result, size_t length)
{
    SCOPED_TRACE(testing::Message() << "length " << length << " result " << result);
    if (!image.pixels) {
        EXPECT_EQ(image.byteSize, 0u);
        EXPECT_EQ(image.bitmap, nullptr);
        return;
    }
    EXPECT_EQ(result, 1) << "a failed load left pixels";
    ASSERT_GT(image.width, 0);
    ASSERT_GT(image.height, 0);
    EXPECT_EQ((uint64_t)image.byteSize, 4ull * (uint64_t)image.width * (uint64_t)image.height);
    EXPECT_EQ(image.stride, image.width * 4);
    EXPECT_EQ(image.bitsPerPixel, 32);
    EXPECT_EQ(image.bottomUp, 0);
    uint32_t transparent = 0;
    for (uint32_t i = 3; i < image.byteSize; i += 4) transparent += image.pixels[i] != 255;
    EXPECT_EQ(transparent, 0u) << "every loaded pixel is opaque";
}

TEST(TruncationSweep, EveryCutOfEveryFixtureLoadsOrFailsCleanly)
{
    std::vector<std::filesystem::path> fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    int loaded = 0;
    for (const std::filesystem::path& fixture : fixtures) {
        SCOPED_TRACE(fixture.string());
        Bytes whole = ReadFixture(fixture.string());
        // Same name, so the same extension and the same loader.
        TempFile copy(fixture.filename().string());
        copy.Write(whole);
        int before = OpenFileCount();
        bool failedBefore = HasFailure();
        std::vector<size_t> lengths = PrefixLengths(whole.size());
        for (auto n = lengths.rbegin(); n != lengths.rend(); ++n) {
            ASSERT_EQ(truncate(copy.path.c_str(), (off_t)*n), 0);
            ImageRecord image = {};
            int result = LoadImageFile(copy.path.c_str(), &image, nullptr);
            ExpectConsistent(image, result, *n);
            loaded += result && image.pixels;
            ReleaseImage(&image);
            ImageRecord empty = {};
            ASSERT_EQ(memcmp(&image, &empty, sizeof image), 0);
            ASSERT_EQ(FloatBytesHeld(), 0u) << "an HDR load kept float pixels";
            if (HasFailure() && !failedBefore) break;  // one report per fixture is enough
        }
        EXPECT_EQ(OpenFileCount(), before) << "a load left a file open";
    }
    EXPECT_GT(loaded, 0) << "the sweep never reached a loader";
}

}  // namespace
