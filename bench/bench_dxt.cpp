// DXT decoding against libsquish on the same block data, in memory: the
// block data of a 2048 x 2048 DDS file, decoded to RGBA by each decoder.
#include <benchmark/benchmark.h>
#include <squish.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "image/dxt_blocks.h"

namespace {

const uint32_t ddsHeaderBytes = 128;  // magic and the 124-byte header

// One file's compressed blocks and picture size. Both decoders are given the same instance, so
// they work on identical bytes.
struct DxtInput {
    std::vector<unsigned char> blocks;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads the whole file into memory before any timing starts, so disk speed stays out of the
// results. Returns 0 when the file cannot be opened or is shorter than its header.
int ReadDxtInput(const std::string& path, DxtInput* input) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(file);
    if (bytes.size() < ddsHeaderBytes) return 0;
    // DDS numbers are little-endian, lowest byte first: the bytes 00 08 00 00 give 8 * 256 = 2048.
    auto u32 = [&](size_t at) {
        return (uint32_t)bytes[at] | (uint32_t)bytes[at + 1] << 8 | (uint32_t)bytes[at + 2] << 16 |
               (uint32_t)bytes[at + 3] << 24;
    };
    // Height comes before width in the header; the offsets count from the start of the file, magic
    // included.
    input->height = u32(12);
    input->width = u32(16);
    input->blocks.assign(bytes.begin() + ddsHeaderBytes, bytes.end());
    return 1;
}

using DecodeFunction = int (*)(uint32_t, uint32_t, const unsigned char*, uint32_t, unsigned char*);

// The rate counter is multiplied by the iteration count and divided by the time. A 2048 x 2048
// picture counts as about 4.19 megapixels, so 10 ms an iteration reads as about 419 Mpx/s.
void SetCounters(benchmark::State& state, const DxtInput& input) {
    state.counters["Mpx/s"] = benchmark::Counter((double)input.width * input.height / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
    state.counters["width"] = input.width;
    state.counters["height"] = input.height;
}

void BenchOurs(benchmark::State& state, DxtInput* input, DecodeFunction decode) {
    // Four bytes a pixel, allocated before the loop so that the allocation is not timed.
    std::vector<unsigned char> rgba((size_t)input->width * input->height * 4);
    for (auto _ : state) {
        // A failed decode marks the run as an error and leaves before the counters are set, so no
        // rate is reported for it.
        if (!decode(input->width, input->height, input->blocks.data(), (uint32_t)input->blocks.size(),
                    rgba.data())) {
            state.SkipWithError("decode failed");
            return;
        }
        // These two calls make the compiler treat the pixels as read, so it cannot drop the
        // decoding as unused work.
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, *input);
}

void BenchSquish(benchmark::State& state, DxtInput* input, int flags) {
    std::vector<unsigned char> rgba((size_t)input->width * input->height * 4);
    for (auto _ : state) {
        // This call returns nothing, so there is no result to test here; flags tells it which DXT
        // format the blocks have.
        squish::DecompressImage(rgba.data(), (int)input->width, (int)input->height, input->blocks.data(), flags);
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, *input);
}

}  // namespace

void RegisterDxtBenchmarks(const std::string& dataDir) {
    struct Kind {
        const char* name;
        DecodeFunction ours;
        int squishFlags;
    };
    // The name does double duty: it picks the input file and forms the middle part of the
    // benchmark's name, so "dxt1" reads dxt1.dds and registers under "dxt/dxt1/".
    static const Kind kinds[] = {
        {"dxt1", DecodeDxt1, squish::kDxt1},
        {"dxt3", DecodeDxt3, squish::kDxt3},
        {"dxt5", DecodeDxt5, squish::kDxt5},
    };
    for (const Kind& kind : kinds) {
        // Inputs live as long as the process: the benchmarks run after this returns.
        DxtInput* input = new DxtInput;
        // A missing input drops its own pair of benchmarks and the loop goes on with the next
        // format.
        if (!ReadDxtInput(dataDir + "/" + kind.name + ".dds", input)) {
            fprintf(stderr, "lumivex_bench: %s.dds missing, DXT benchmark skipped\n", kind.name);
            delete input;
            continue;
        }
        benchmark::RegisterBenchmark((std::string("dxt/") + kind.name + "/lumivex").c_str(), BenchOurs, input,
                                     kind.ours)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("dxt/") + kind.name + "/libsquish").c_str(), BenchSquish, input,
                                     kind.squishFlags)
            ->Unit(benchmark::kMillisecond);
    }
}
