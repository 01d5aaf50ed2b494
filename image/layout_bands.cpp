#include "image/layout_bands.h"

#include <string.h>

#include <atomic>
#include <thread>

#include "platform/worker_threads.h"

namespace {

// Faulting fresh pages in scales to about six threads on the machines
// measured; more only queue on the system's locks (a 6 GiB first touch took
// 0.8 s on 6 threads and 2.9 s for twice the memory on 12).
enum : int32_t { kMostThreads = 6 };
// Less than this in a band is copied on the calling thread alone.
enum : uint64_t { kBandBytes = 32u << 20, kThreadedBytes = 1u << 20 };
enum : size_t { kThreadStackBytes = 64 * 1024 };

// A band split into parts of equal rows, each taken by the first free thread.
struct BandParts {
    const LayoutBands* cut;
    int32_t top, bottom, parts;
    std::atomic<int32_t> next;
};

// The rows of [top, bottom) that lie in face's cell, as [*from, *to).
int CellRows(const LayoutBands& cut, int face, int32_t top, int32_t bottom, int32_t* from, int32_t* to, int* column,
             int* turned)
{
    int row = 0;
    if (!CubeLayoutCellOf(cut.layout, face, column, &row, turned)) return 0;
    const int32_t cellTop = row * cut.side;
    *from = top > cellTop ? top : cellTop;
    *to = bottom < cellTop + cut.side ? bottom : cellTop + cut.side;
    return *to > *from;
}

void CopyRows(const LayoutBands& cut, int32_t top, int32_t bottom)
{
    const size_t faceRowBytes = (size_t)cut.side * cut.pixelBytes;
    for (int face = 0; face < 6; ++face) {
        int32_t from = 0, to = 0;
        int column = 0, turned = 0;
        if (!CellRows(cut, face, top, bottom, &from, &to, &column, &turned)) continue;
        for (int32_t y = from; y < to; ++y) {
            const unsigned char* source = cut.picture + (size_t)y * cut.rowBytes + (size_t)column * faceRowBytes;
            const int32_t inCell = y % cut.side;
            unsigned char* target = cut.faces[face] + (size_t)(turned ? cut.side - 1 - inCell : inCell) * faceRowBytes;
            if (!turned) {
                memcpy(target, source, faceRowBytes);
                continue;
            }
            for (int32_t x = 0; x < cut.side; ++x)
                memcpy(target + (size_t)x * cut.pixelBytes, source + (size_t)(cut.side - 1 - x) * cut.pixelBytes,
                       cut.pixelBytes);
        }
    }
}

void* CopyParts(void* argument)
{
    BandParts& band = *static_cast<BandParts*>(argument);
    const int64_t rows = band.bottom - band.top;
    for (int32_t part; (part = band.next.fetch_add(1)) < band.parts;)
        CopyRows(*band.cut, band.top + (int32_t)(rows * part / band.parts),
                 band.top + (int32_t)(rows * (part + 1) / band.parts));
    return nullptr;
}

}  // namespace

int32_t LayoutBandTop(const LayoutBands& cut, int32_t bottom)
{
    // A sixth of a face's rows fill at most one face's bytes (a strip's row
    // crosses six cells), the most that a generation counts beside the picture.
    uint64_t rows = cut.rowBytes ? kBandBytes / cut.rowBytes : 0;
    if (rows > (uint64_t)cut.side / 6) rows = (uint64_t)cut.side / 6;
    if (rows < 1) rows = 1;
    return (uint64_t)bottom > rows ? bottom - (int32_t)rows : 0;
}

uint64_t LayoutBandFaceBytes(const LayoutBands& cut, int face, int32_t top, int32_t bottom)
{
    int32_t from = 0, to = 0;
    int column = 0, turned = 0;
    if (!CellRows(cut, face, top, bottom, &from, &to, &column, &turned)) return 0;
    return (uint64_t)(to - from) * (uint64_t)cut.side * cut.pixelBytes;
}

void CopyLayoutBand(const LayoutBands& cut, int32_t top, int32_t bottom)
{
    int32_t threads = (int32_t)std::thread::hardware_concurrency();
    if (threads > kMostThreads) threads = kMostThreads;
    if (threads > bottom - top) threads = bottom - top;
    uint64_t bytes = 0;
    for (int face = 0; face < 6; ++face) bytes += LayoutBandFaceBytes(cut, face, top, bottom);
    if (threads < 1 || bytes < kThreadedBytes) threads = 1;
    BandParts band{&cut, top, bottom, threads, {0}};
    RunOnThreads(threads, kThreadStackBytes, CopyParts, &band);
}
