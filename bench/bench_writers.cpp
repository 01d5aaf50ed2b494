// Output writing: the same 24-bit bitmap written as BMP and as PNG through
// the one atomic writer (with its sync), so the PNG encoder's cost shows
// beside the plain copy of the BMP, and as PNG by stb_image_write (into
// memory, from top-down RGB rows made beforehand, then the same atomic
// write) as a peer encoder. The picture is bench/make-data.sh's smooth
// 2048 x 2048 base, as a sphere map is mostly smooth.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "image/load_image_file.h"
#include "image/png_writer.h"
#include "image/blank_dib.h"
#include "image/bmp_writer.h"
#include "platform/atomic_file.h"

namespace {

// The base picture as the capture leaves a frame: bottom-up B, G, R rows.
HBITMAP BitmapOf(const std::string& path)
{
    ImageRecord record = {};
    if (!LoadImageFile(path.c_str(), &record, nullptr)) return nullptr;
    HBITMAP bitmap = CreateBlankDib(record.width, record.height);
    BITMAP d = {};
    if (bitmap && GetObjectA(bitmap, sizeof d, &d)) {
        unsigned char* rows = static_cast<unsigned char*>(d.bmBits);
        for (int y = 0; y < record.height; ++y)
            for (int x = 0; x < record.width; ++x) {
                const unsigned char* p = record.pixels + (size_t)y * record.stride + 4 * x;
                unsigned char* q = rows + (size_t)(record.height - 1 - y) * d.bmWidthBytes + 3 * x;
                q[0] = p[2], q[1] = p[1], q[2] = p[0];
            }
    }
    ReleaseImage(&record);
    return bitmap;
}

// The written file's size and the pixel rate, then the file removed.
void CountWritten(benchmark::State& state, const std::string& path, const BITMAP& d)
{
    struct stat info;
    state.counters["bytes"] = stat(path.c_str(), &info) == 0 ? (double)info.st_size : 0;
    state.counters["Mpx/s"] = benchmark::Counter((double)d.bmWidth * d.bmHeight / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
    state.counters["width"] = d.bmWidth;
    state.counters["height"] = d.bmHeight;
    unlink(path.c_str());
}

void BenchWrite(benchmark::State& state, HBITMAP bitmap, std::string path, int png)
{
    BITMAP d = {};
    GetObjectA(bitmap, sizeof d, &d);
    for (auto _ : state) {
        int written = png ? WritePngBitmap(path.c_str(), bitmap, nullptr) : WriteBmpFile(path.c_str(), bitmap, nullptr);
        if (!written) {
            state.SkipWithError("write failed");
            return;
        }
    }
    CountWritten(state, path, d);
}

struct Encoded {
    std::vector<unsigned char> bytes;
    int ok = 1;
};

void AppendEncoded(void* context, void* data, int size)
{
    Encoded* out = static_cast<Encoded*>(context);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    out->bytes.insert(out->bytes.end(), bytes, bytes + size);
}

void BenchStbWrite(benchmark::State& state, HBITMAP bitmap, std::string path)
{
    BITMAP d = {};
    GetObjectA(bitmap, sizeof d, &d);
    std::vector<unsigned char> rgb((size_t)d.bmWidth * d.bmHeight * 3);
    const unsigned char* rows = static_cast<const unsigned char*>(d.bmBits);
    for (int y = 0; y < d.bmHeight; ++y)
        for (int x = 0; x < d.bmWidth; ++x) {
            const unsigned char* p = rows + (size_t)(d.bmHeight - 1 - y) * d.bmWidthBytes + 3 * x;
            unsigned char* q = &rgb[((size_t)y * d.bmWidth + x) * 3];
            q[0] = p[2], q[1] = p[1], q[2] = p[0];
        }
    for (auto _ : state) {
        Encoded out;
        if (!stbi_write_png_to_func(AppendEncoded, &out, d.bmWidth, d.bmHeight, 3, rgb.data(), d.bmWidth * 3)) {
            state.SkipWithError("stb_image_write failed");
            return;
        }
        const FilePart part = {out.bytes.data(), out.bytes.size()};
        if (!WriteWholeFile(path.c_str(), &part, 1, nullptr)) {
            state.SkipWithError("write failed");
            return;
        }
    }
    CountWritten(state, path, d);
}

}  // namespace

void RegisterWriterBenchmarks(const std::string& dataDir)
{
    static HBITMAP bitmap = BitmapOf(dataDir + "/raw.ppm");
    if (!bitmap) {
        fprintf(stderr, "lumivex_bench: %s/raw.ppm missing, writers skipped\n", dataDir.c_str());
        return;
    }
    benchmark::RegisterBenchmark("write/sphere_map/bmp", BenchWrite, bitmap, dataDir + "/out.bmp", 0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("write/sphere_map/png", BenchWrite, bitmap, dataDir + "/out.png", 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("write/sphere_map/stb_image_write", BenchStbWrite, bitmap, dataDir + "/out-stb.png")
        ->Unit(benchmark::kMillisecond);
}
