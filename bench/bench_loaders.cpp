// Loader throughput: each of our loaders against stb_image on the same file,
// in the same process, so the ratio survives a noisy machine. Files come from
// bench/make-data.sh; the folder is given with --data=DIR.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <malloc.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "image/load_image_file.h"

namespace {

struct BenchFile {
    const char* label;
    const char* name;
    int stbReads;  // 0 where stb_image has no reader for the format
};

const BenchFile benchFiles[] = {
    {"tga_raw_24", "raw24.tga", 1},   {"tga_raw_32", "raw32.tga", 1},
    {"tga_rle_24", "rle24.tga", 1},   {"tga_rle_32", "rle32.tga", 1},
    {"psd_raw_rgb", "raw.psd", 1},    {"psd_rle_rgb", "rle.psd", 1},
    {"ppm_raw", "raw.ppm", 1},        {"ppm_plain", "plain.ppm", 0},
    {"pgm_raw", "raw.pgm", 1},        {"pgm_plain", "plain.pgm", 0},
    {"bmp_24", "rgb24.bmp", 1},       {"bmp_8_palette", "pal8.bmp", 1},
    {"pcx_24", "rgb24.pcx", 0},       {"pcx_8_palette", "pal8.pcx", 0},
    {"dds_uncompressed", "rgba.dds", 0}, {"dds_dxt1", "dxt1.dds", 0},
    {"dds_dxt3", "dxt3.dds", 0},      {"dds_dxt5", "dxt5.dds", 0},
    {"png_rgb", "rgb.png", 1},        {"png_rgba", "rgba.png", 1},
    {"png_palette", "pal8.png", 1},   {"png_interlaced", "interlaced.png", 1},
    {"jpeg_baseline_420", "baseline.jpg", 1}, {"jpeg_baseline_444", "baseline444.jpg", 1},
    {"jpeg_progressive", "progressive.jpg", 1},
};

void SetPixelCounters(benchmark::State& state, int width, int height) {
    double pixels = (double)width * height;
    state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["width"] = width;
    state.counters["height"] = height;
}

void BenchOurs(benchmark::State& state, std::string path) {
    int width = 0, height = 0;
    for (auto _ : state) {
        ImageRecord record = {};
        if (!LoadImageFile(path.c_str(), &record, nullptr) || !record.pixels) {
            state.SkipWithError("load failed");
            ReleaseImage(&record);
            return;
        }
        width = record.width;
        height = record.height;
        benchmark::DoNotOptimize(record.pixels);
        ReleaseImage(&record);
    }
    SetPixelCounters(state, width, height);
}

void BenchStb(benchmark::State& state, std::string path) {
    int width = 0, height = 0, channels = 0;
    for (auto _ : state) {
        // Four channels requested: the same RGBA layout our loaders produce.
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (!pixels) {
            state.SkipWithError("stb_image failed");
            return;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    SetPixelCounters(state, width, height);
}

// glibc decides from the history of earlier frees whether a large buffer comes
// from memory it kept or from fresh pages, whose first touch costs far more
// than decoding on some machines; left alone, the order of the benchmarks
// would decide the figures. By default every buffer is kept and reused, so
// the loops measure reading and decoding; with --fresh-memory every large
// buffer is fresh, as in a program's first load.
void KeepOrReturnMemory(int freshMemory)
{
    if (freshMemory) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        return;
    }
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

}  // namespace

void RegisterDxtBenchmarks(const std::string& dataDir);
void RegisterWriterBenchmarks(const std::string& dataDir);
void RegisterHdrBenchmarks(const std::string& dataDir);

int main(int argc, char** argv) {
    std::string dataDir = "build/bench-data";
    int kept = 1, freshMemory = 0;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--data=", 7) == 0)
            dataDir = argv[i] + 7;
        else if (strcmp(argv[i], "--fresh-memory") == 0)
            freshMemory = 1;
        else
            argv[kept++] = argv[i];
    }
    KeepOrReturnMemory(freshMemory);
    argc = kept;
    for (const BenchFile& file : benchFiles) {
        std::string path = dataDir + "/" + file.name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0) {
            fprintf(stderr, "lumivex_bench: %s missing, %s skipped\n", path.c_str(), file.label);
            continue;
        }
        benchmark::RegisterBenchmark((std::string("load/") + file.label + "/lumivex").c_str(), BenchOurs, path)
            ->Unit(benchmark::kMillisecond);
        if (file.stbReads)
            benchmark::RegisterBenchmark((std::string("load/") + file.label + "/stb_image").c_str(), BenchStb, path)
                ->Unit(benchmark::kMillisecond);
    }
    RegisterDxtBenchmarks(dataDir);
    RegisterWriterBenchmarks(dataDir);
    RegisterHdrBenchmarks(dataDir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
