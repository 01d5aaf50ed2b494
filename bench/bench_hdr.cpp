// HDR decoding against the libraries' own plain use, and the float map's
// cost beside the 8-bit one. The pictures are made here (a 2048 x 1024
// panorama of smooth light with 3% noise, written by our writers: run-length
// RGBE, PIZ half floats), so no data files are needed.
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfThreading.h>
#include <benchmark/benchmark.h>
#include <math.h>
#include <stb/stb_image.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include "image/exr_reader.h"
#include "image/exr_writer.h"
#include "image/float_load.h"
#include "image/radiance_reader.h"
#include "image/radiance_writer.h"
#include "render/cpu_render.h"
#include "render/cube_environment.h"
#include "render/float_environment.h"

namespace {

// The panorama's size, also used for the pixel rates and for the size and row stride of the buffer
// in ExrLibrary.
const int kWidth = 2048, kHeight = 1024;

// Makes the test picture in memory; the caller owns its pixels. The fixed seed makes each call
// with the same size give the same picture, so runs can be compared.
FloatImage Light(int width, int height)
{
    FloatImage image = {};
    Failure failure = {};
    if (!AllocateFloatImage(&image, width, height, &failure)) abort();
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0, 1);
    // Before the noise a value lies between exp(-3), about 0.05, and exp(3), about 20, so the
    // picture goes well above 1. Adding c shifts the wave by one radian a channel, which keeps the
    // three channels from being equal.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                image.pixels[3 * ((size_t)y * width + x) + c] =
                    (float)exp(3 * sin(x / 50.0 + c) * cos(y / 70.0)) * (1 + 0.03f * noise(random));
    return image;
}

// The same encoded picture in two forms: bytes for the decoders that work from memory, path for
// those that open a file.
struct Encoded {
    std::vector<unsigned char> bytes;
    std::string path;
};

// Takes over data: the bytes are copied and the buffer is freed here, so the caller must not use
// it afterwards. The file is written from the copy.
Encoded Keep(unsigned char* data, size_t size, const std::string& path)
{
    Encoded encoded{std::vector<unsigned char>(data, data + size), path};
    free(data);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(encoded.bytes.data(), 1, size, file) != size) abort();
    fclose(file);
    return encoded;
}

// The counters bench/report.py reads: the picture's size and its pixel rate.
void Pixels(benchmark::State& state, int width, int height)
{
    state.counters["width"] = width;
    state.counters["height"] = height;
    // The count covers the iterations already, so a plain rate is enough: 100 iterations of 2048 x
    // 1024 in one second give about 210 Mpx/s.
    state.counters["Mpx/s"] = benchmark::Counter((double)width * height * (double)state.iterations() / 1e6,
                                                 benchmark::Counter::kIsRate);
}

// The image is allocated and released inside the loop, so the memory handling is timed too, as it
// is in RadianceStb.
void RadianceOurs(benchmark::State& state, const Encoded* file)
{
    for (auto _ : state) {
        FloatImage image = {};
        Failure failure = {};
        if (!DecodeRadiance(file->bytes.data(), file->bytes.size(), &image, &failure)) abort();
        benchmark::DoNotOptimize(image.pixels);
        ReleaseFloatImage(&image);
    }
    Pixels(state, kWidth, kHeight);
}

void RadianceStb(benchmark::State& state, const Encoded* file)
{
    for (auto _ : state) {
        int w, h, n;
        // The last argument asks for three channels, the layout the picture was made with; n
        // receives the count found in the file.
        float* pixels = stbi_loadf_from_memory(file->bytes.data(), (int)file->bytes.size(), &w, &h, &n, 3);
        if (!pixels) abort();
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    Pixels(state, kWidth, kHeight);
}

// Both read the file from disk: ours through the input seam and memory,
// OpenEXR's plain use through its own file stream, into the same floats.
void ExrOurs(benchmark::State& state, const Encoded* file)
{
    for (auto _ : state) {
        FloatImage image = {};
        Failure failure = {};
        if (!LoadFloatImageFile(file->path.c_str(), &image, &failure)) abort();
        benchmark::DoNotOptimize(image.pixels);
        ReleaseFloatImage(&image);
    }
    Pixels(state, kWidth, kHeight);
}

// The pixel buffer is allocated once, outside the timing, while opening the file and reading its
// header are timed in each iteration.
void ExrLibrary(benchmark::State& state, const Encoded* file)
{
    std::vector<float> pixels((size_t)kWidth * kHeight * 3);
    for (auto _ : state) {
        // The second argument lets the library use as many threads as its global pool has.
        Imf::InputFile input(file->path.c_str(), Imf::globalThreadCount());
        Imath::Box2i window = input.header().dataWindow();
        Imf::FrameBuffer frame;
        const char* names[3] = {"R", "G", "B"};
        // The three channels are interleaved in one buffer: each starts one float after the last,
        // a pixel takes 3 * 4 = 12 bytes, and a row 12 * 2048 = 24576.
        for (int c = 0; c < 3; ++c)
            frame.insert(names[c], Imf::Slice::Make(Imf::FLOAT, pixels.data() + c, window, 12, 12 * (size_t)kWidth));
        input.setFrameBuffer(frame);
        // Both ends of the range are read, hence max.y and not one past it.
        input.readPixels(window.min.y, window.max.y);
        benchmark::DoNotOptimize(pixels.data());
    }
    Pixels(state, kWidth, kHeight);
}

// The 4096 x 4096 mirror-ball map of 1024-pixel faces: 8-bit faces to 8-bit
// rows against float faces to a float map, on every core.
struct Cubes {
    // Owns the 8-bit pixels that records point into, so these vectors must not be resized once the
    // records are filled.
    std::vector<unsigned char> bytes[6];
    ImageRecord records[6] = {};
    FloatImage floats[6] = {};
};

void RenderEightBit(benchmark::State& state, const Cubes* cubes)
{
    RenderSettings settings = defaultRenderSettings;
    settings.width = settings.height = 4096;
    settings.projection = ProjectionMirrorBall;
    // 12288 bytes, three for each pixel with no padding between rows.
    size_t rowSize = 4096 * 3;
    std::vector<unsigned char> bits(rowSize * 4096);
    for (auto _ : state) {
        Failure failure = {};
        // The environment is built from the records inside the loop, so its set-up counts towards
        // the time, as in RenderFloat.
        if (!RenderSphereMapCpu(settings, CubeEnvironment(cubes->records), bits.data(), rowSize, &failure)) abort();
    }
    Pixels(state, 4096, 4096);
}

void RenderFloat(benchmark::State& state, const Cubes* cubes)
{
    RenderSettings settings = defaultRenderSettings;
    settings.width = settings.height = 4096;
    settings.projection = ProjectionMirrorBall;
    FloatImage map = {};
    Failure failure = {};
    // One map is allocated before the loop and drawn over in each iteration, so the timing covers
    // the rendering without the allocation.
    if (!AllocateFloatImage(&map, 4096, 4096, &failure)) abort();
    for (auto _ : state)
        if (!RenderSphereMapCpuFloat(settings, FloatCubeEnvironment(cubes->floats), &map, &failure)) abort();
    ReleaseFloatImage(&map);
    Pixels(state, 4096, 4096);
}

}  // namespace

void RegisterHdrBenchmarks(const std::string& dataDir)
{
    // The inputs are static because the benchmarks run after this function has returned and reach
    // them through pointers.
    static FloatImage light = Light(kWidth, kHeight);
    unsigned char* data = nullptr;
    size_t size = 0;
    Failure failure = {};
    if (!EncodeRadiance(light, &data, &size, &failure)) abort();
    static Encoded radiance = Keep(data, size, dataDir + "/light.hdr");
    // data and size can be used again here, since Keep has freed the first encoding.
    if (!EncodeExr(light, ExrHalf, &data, &size, &failure)) abort();
    static Encoded exr = Keep(data, size, dataDir + "/light.exr");
    benchmark::RegisterBenchmark("hdr/radiance_rle/lumivex", RadianceOurs, &radiance)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("hdr/radiance_rle/stb_image", RadianceStb, &radiance)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("hdr/exr_piz_half/lumivex", ExrOurs, &exr)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("hdr/exr_piz_half/openexr", ExrLibrary, &exr)->Unit(benchmark::kMillisecond);
    static Cubes cubes;
    // The faces come out identical, as Light starts from the same seed for each; every face still
    // has its own memory, so the renderer reads six separate pictures.
    for (int face = 0; face < 6; ++face) {
        FloatImage& f = cubes.floats[face];
        f = Light(1024, 1024);
        cubes.bytes[face].resize((size_t)1024 * 1024 * 4);
        for (size_t i = 0; i < (size_t)1024 * 1024; ++i) {
            // Scales by 20 and caps at 255: 5.0 becomes 100, while 12.8 would give 256 and is set
            // to 255, as a byte cannot hold more.
            for (int c = 0; c < 3; ++c)
                cubes.bytes[face][4 * i + c] = (unsigned char)(f.pixels[3 * i + c] > 12.7f ? 255 : f.pixels[3 * i + c] * 20);
            cubes.bytes[face][4 * i + 3] = 255;
        }
        // The record borrows the face's bytes and describes rows of 1024 * 4 = 4096 bytes.
        ImageRecord& r = cubes.records[face];
        r.pixels = cubes.bytes[face].data();
        r.width = r.height = 1024, r.stride = 4096, r.bitsPerPixel = 32, r.byteSize = 1024 * 1024 * 4;
    }
    // Wall-clock time is used because the work is spread over several threads, and the processor
    // time of the calling thread alone would make the rate look too high.
    benchmark::RegisterBenchmark("render/mirror_ball_4096/8-bit", RenderEightBit, &cubes)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("render/mirror_ball_4096/float", RenderFloat, &cubes)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
}
